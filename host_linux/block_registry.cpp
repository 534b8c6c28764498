// One bit per 16-byte granule of the user address space (the system
// allocator's blocks are 16-byte aligned on x86_64, as max_align_t asks), kept
// in 128 KiB leaves of 16 MiB of addresses each, found through two levels of
// 4096 pointers. Tables are made on first use and never given back, so a
// lookup takes no lock.
#include "block_registry.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace qorven {
namespace {

constexpr unsigned kGranuleBits = 4;
constexpr unsigned kLeafBits = 20;  // granules per leaf
constexpr unsigned kLevelBits = 12;
constexpr unsigned kAddressBits = kGranuleBits + kLeafBits + 2 * kLevelBits;  // 48
constexpr uint64_t kLevelMask = (uint64_t{1} << kLevelBits) - 1;
constexpr uint64_t kWordsPerLeaf = (uint64_t{1} << kLeafBits) / 64;

using Leaf = std::atomic<uint64_t>;  // kWordsPerLeaf of them
using Middle = std::atomic<Leaf*>;   // 4096 of them

std::array<std::atomic<Middle*>, uint64_t{1} << kLevelBits> Top{};

// The table in `slot`, made zero-filled when it is missing; null when
// memory is exhausted. Only the first block of each 16 MiB comes here.
template <typename T>
[[gnu::noinline]] T* make_table(std::atomic<T*>& slot, uint64_t entries) {
  auto* fresh = static_cast<T*>(std::calloc(entries, sizeof(T)));
  if (fresh == nullptr)
    return nullptr;
  T* table = nullptr;
  if (slot.compare_exchange_strong(table, fresh, std::memory_order_acq_rel))
    return fresh;
  std::free(fresh);  // another thread made it first
  return table;
}

template <typename T>
T* table_in(std::atomic<T*>& slot, uint64_t entries, bool create) {
  T* table = slot.load(std::memory_order_acquire);
  if (table != nullptr || !create)
    return table;
  return make_table(slot, entries);
}

// The word holding the granule of `address` (its bit is the granule's low
// six bits); null when the address cannot start a block or, without
// `create`, when no block was ever registered near it.
inline Leaf* word_of(uint64_t address, bool create) {
  if ((address & ((1u << kGranuleBits) - 1)) != 0 || address >> kAddressBits != 0)
    return nullptr;
  uint64_t granule = address >> kGranuleBits;
  Middle* middle = table_in(Top[granule >> (kLeafBits + kLevelBits)], kLevelMask + 1, create);
  if (middle == nullptr)
    return nullptr;
  Leaf* leaf = table_in(middle[(granule >> kLeafBits) & kLevelMask], kWordsPerLeaf, create);
  if (leaf == nullptr)
    return nullptr;
  return &leaf[(granule & ((uint64_t{1} << kLeafBits) - 1)) / 64];
}

inline uint64_t bit_of(uint64_t address) {
  return uint64_t{1} << ((address >> kGranuleBits) % 64);
}

}  // namespace

bool block_registry_add(uintptr_t block) {
  Leaf* word = word_of(block, true);
  if (word == nullptr)
    return false;
  word->fetch_or(bit_of(block), std::memory_order_relaxed);
  return true;
}

bool block_registry_remove(uintptr_t block) {
  Leaf* word = word_of(block, false);
  if (word == nullptr)
    return false;
  uint64_t bit = bit_of(block);
  return (word->fetch_and(~bit, std::memory_order_relaxed) & bit) != 0;
}

}  // namespace qorven
