// The aligned blocks' table: open addressing on the aligned address, grown
// at half full, under a lock word, since the Linux host runs the main thread
// beside a worker.
#include "aligned_blocks.h"

#include <stdint.h>

#include "runtime.h"

namespace tavix::app {

namespace {

struct Entry {
  uintptr_t aligned;  // 0: free
  void* block;
  size_t size;
};

constexpr size_t kFirstCapacity = 64;

Entry* Table = nullptr;
size_t Capacity = 0;
size_t Count = 0;
int LockWord = 0;

// Plain calls rather than a guard object: a destructor to run while a slot
// call unwinds would bring the C++ exception machinery into every program.
void lock_table() {
  int spins = 0;
  while (__atomic_exchange_n(&LockWord, 1, __ATOMIC_ACQUIRE) != 0) {
    while (__atomic_load_n(&LockWord, __ATOMIC_RELAXED) != 0)
      wait_a_little(spins);
  }
}

void unlock_table() {
  __atomic_store_n(&LockWord, 0, __ATOMIC_RELEASE);
}

size_t home(uintptr_t aligned, size_t capacity) {
  return static_cast<size_t>((aligned >> 4) * 0x9E3779B97F4A7C15ull) & (capacity - 1);
}

// The slot holding `aligned`, or the free slot where it would go.
size_t slot_of(const Entry* table, size_t capacity, uintptr_t aligned) {
  size_t slot = home(aligned, capacity);
  while (table[slot].aligned != 0 && table[slot].aligned != aligned)
    slot = (slot + 1) & (capacity - 1);
  return slot;
}

bool grow() {
  size_t capacity = Capacity == 0 ? kFirstCapacity : Capacity * 2;
  auto* table = static_cast<Entry*>(Api->heap_calloc(capacity, sizeof(Entry)));
  if (table == nullptr)
    return false;
  for (size_t i = 0; i < Capacity; ++i)
    if (Table[i].aligned != 0)
      table[slot_of(table, capacity, Table[i].aligned)] = Table[i];
  if (Table != nullptr)
    Api->heap_free(Table);
  Table = table;
  Capacity = capacity;
  return true;
}

// Takes the entry out and closes the gap, so that every entry stays
// reachable from its home slot.
void remove_at(size_t slot) {
  Table[slot].aligned = 0;
  for (size_t next = (slot + 1) & (Capacity - 1); Table[next].aligned != 0;
       next = (next + 1) & (Capacity - 1)) {
    size_t wanted = home(Table[next].aligned, Capacity);
    // The entry may move into the gap unless its home lies after the gap
    // and up to its own slot (cyclically).
    bool stays =
        slot <= next ? (slot < wanted && wanted <= next) : (slot < wanted || wanted <= next);
    if (stays)
      continue;
    Table[slot] = Table[next];
    Table[next].aligned = 0;
    slot = next;
  }
  __atomic_store_n(&Count, Count - 1, __ATOMIC_RELEASE);
}

}  // namespace

void* aligned_block(size_t alignment, size_t size) {
  if (size > SIZE_MAX - alignment)
    return nullptr;
  void* block = Api->heap_alloc(size + alignment);
  if (block == nullptr)
    return nullptr;
  uintptr_t aligned = (reinterpret_cast<uintptr_t>(block) + alignment - 1) & ~(alignment - 1);
  lock_table();
  bool room = (Count + 1) * 2 <= Capacity || grow();
  if (room) {
    Table[slot_of(Table, Capacity, aligned)] = Entry{aligned, block, size};
    __atomic_store_n(&Count, Count + 1, __ATOMIC_RELEASE);
  }
  unlock_table();
  if (room)
    return reinterpret_cast<void*>(aligned);
  Api->heap_free(block);
  return nullptr;
}

bool aligned_blocks_out() {
  return __atomic_load_n(&Count, __ATOMIC_ACQUIRE) != 0;
}

bool aligned_block_size(const void* block, size_t* size) {
  lock_table();
  const Entry* entry =
      Count != 0 ? &Table[slot_of(Table, Capacity, reinterpret_cast<uintptr_t>(block))] : nullptr;
  bool found = entry != nullptr && entry->aligned != 0;
  if (found)
    *size = entry->size;
  unlock_table();
  return found;
}

void* release_aligned_block(void* block) {
  lock_table();
  void* heap_block = nullptr;
  if (Count != 0) {
    size_t slot = slot_of(Table, Capacity, reinterpret_cast<uintptr_t>(block));
    if (Table[slot].aligned != 0) {
      heap_block = Table[slot].block;
      remove_at(slot);
    }
  }
  unlock_table();
  return heap_block;
}

}  // namespace tavix::app
