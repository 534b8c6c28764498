// Records behind handles that carry a kind tag, the record's slot and the
// slot's generation, so that a value the host never issued, one already
// released or one of another kind is refused in constant time without being
// followed. Slots live in chunks that are never given back: a record that a
// racing caller still reaches stays readable memory.
#pragma once

#include <pthread.h>
#include <tavix/tavix.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <new>

namespace qorven {

template <typename Record, uint8_t Kind>
class HandleTable {
 public:
  // A fresh slot for a record the caller initialises, then publishes; null
  // when every slot is taken or memory is exhausted.
  Record* reserve(tavix_handle& handle) {
    pthread_mutex_lock(&lock_);
    Entry* entry = take_slot_locked();
    if (entry != nullptr) {
      entry->generation = entry->generation == kMaxGeneration ? 1 : entry->generation + 1;
      handle = make_handle(entry->index, entry->generation);
    }
    pthread_mutex_unlock(&lock_);
    return entry != nullptr ? &entry->record : nullptr;
  }

  // Makes the handle valid; its record must be ready for use.
  void publish(tavix_handle handle) {
    entry_of(handle)->issued.store(handle, std::memory_order_release);
  }

  // The record of a valid handle, or null.
  Record* find(tavix_handle handle) const {
    Entry* entry = entry_of(handle);
    if (entry == nullptr || entry->issued.load(std::memory_order_acquire) != handle)
      return nullptr;
    return &entry->record;
  }

  // Invalidates the handle; false when it was not valid (another caller won).
  bool retire(tavix_handle handle) {
    Entry* entry = entry_of(handle);
    tavix_handle expected = handle;
    return entry != nullptr && entry->issued.compare_exchange_strong(expected, 0);
  }

  // Undoes a retire whose release the system refused.
  void reinstate(tavix_handle handle) { publish(handle); }

  // Gives a retired (or never published) handle's slot back for reuse.
  void recycle(tavix_handle handle) {
    Entry* entry = entry_of(handle);
    pthread_mutex_lock(&lock_);
    entry->next_free = free_head_;
    free_head_ = entry->index + 1;
    pthread_mutex_unlock(&lock_);
  }

 private:
  static constexpr uint32_t kIndexBits = 24;
  static constexpr uint32_t kChunkEntries = 1024;
  static constexpr uint32_t kChunks = (uint32_t{1} << kIndexBits) / kChunkEntries;
  static constexpr uint32_t kMaxGeneration = 0xFFFFFFFF;

  struct Entry {
    std::atomic<tavix_handle> issued{0};
    Record record{};
    uint32_t index = 0;
    uint32_t generation = 0;
    uint32_t next_free = 0;  // index + 1 of the next free slot, 0 for none
  };

  static tavix_handle make_handle(uint32_t index, uint32_t generation) {
    return Kind | uint64_t{index} << 8 | uint64_t{generation} << 32;
  }

  Entry* entry_of(tavix_handle handle) const {
    if ((handle & 0xFF) != Kind)
      return nullptr;
    uint32_t index = static_cast<uint32_t>(handle >> 8) & ((uint32_t{1} << kIndexBits) - 1);
    Entry* chunk = chunks_[index / kChunkEntries].load(std::memory_order_acquire);
    return chunk != nullptr ? &chunk[index % kChunkEntries] : nullptr;
  }

  Entry* take_slot_locked() {
    if (free_head_ != 0) {
      Entry* entry = entry_of(make_handle(free_head_ - 1, 0));
      free_head_ = entry->next_free;
      return entry;
    }
    if (used_ == kChunks * kChunkEntries)
      return nullptr;
    uint32_t index = used_;
    std::atomic<Entry*>& chunk = chunks_[index / kChunkEntries];
    if (chunk.load(std::memory_order_relaxed) == nullptr) {
      Entry* fresh = new (std::nothrow) Entry[kChunkEntries];
      if (fresh == nullptr)
        return nullptr;
      for (uint32_t i = 0; i < kChunkEntries; ++i)
        fresh[i].index = index + i;
      chunk.store(fresh, std::memory_order_release);
    }
    ++used_;
    return &chunk.load(std::memory_order_relaxed)[index % kChunkEntries];
  }

  pthread_mutex_t lock_ = PTHREAD_MUTEX_INITIALIZER;
  std::array<std::atomic<Entry*>, kChunks> chunks_{};
  uint32_t used_ = 0;
  uint32_t free_head_ = 0;
};

}  // namespace qorven
