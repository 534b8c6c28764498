// One bit per 8-byte granule of the user address space (the system
// allocator's blocks are at least 8-byte aligned), kept in 128 KiB leaves of
// 8 MiB of addresses each, found through two levels of 4096 pointers. Tables
// are made on first use and never given back, so a lookup takes no lock.
#include "block_registry.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace qorven {
namespace {

constexpr unsigned kGranuleBits = 3;
constexpr unsigned kLeafBits = 20;  // granules per leaf
constexpr unsigned kLevelBits = 12;
constexpr unsigned kAddressBits = kGranuleBits + kLeafBits + 2 * kLevelBits;  // 47
constexpr uint64_t kLevelMask = (uint64_t{1} << kLevelBits) - 1;
constexpr uint64_t kWordsPerLeaf = (uint64_t{1} << kLeafBits) / 64;

using Leaf = std::atomic<uint64_t>;  // kWordsPerLeaf of them
using Middle = std::atomic<Leaf*>;   // 4096 of them

std::array<std::atomic<Middle*>, uint64_t{1} << kLevelBits> Top{};

// The table in `slot`, created zero-filled when it is missing; null when
// memory is exhausted.
template <typename T>
T* table_in(std::atomic<T*>& slot, uint64_t entries) {
  T* table = slot.load(std::memory_order_acquire);
  if (table != nullptr)
    return table;
  auto* fresh = static_cast<T*>(std::calloc(entries, sizeof(T)));
  if (fresh == nullptr)
    return nullptr;
  if (slot.compare_exchange_strong(table, fresh, std::memory_order_acq_rel))
    return fresh;
  std::free(fresh);  // another thread made it first
  return table;
}

struct Bit {
  Leaf* word;
  uint64_t mask;
};

// The bit of `block`; with `create`, missing tables are made.
bool find_bit(uintptr_t address, bool create, Bit& bit) {
  if ((address & ((1u << kGranuleBits) - 1)) != 0 || address >> kAddressBits != 0)
    return false;
  uint64_t granule = address >> kGranuleBits;
  std::atomic<Middle*>& top = Top[granule >> (kLeafBits + kLevelBits)];
  Middle* middle = create ? table_in(top, kLevelMask + 1) : top.load(std::memory_order_acquire);
  if (middle == nullptr)
    return false;
  Middle& slot = middle[(granule >> kLeafBits) & kLevelMask];
  Leaf* leaf = create ? table_in(slot, kWordsPerLeaf) : slot.load(std::memory_order_acquire);
  if (leaf == nullptr)
    return false;
  uint64_t index = granule & ((uint64_t{1} << kLeafBits) - 1);
  bit = Bit{&leaf[index / 64], uint64_t{1} << (index % 64)};
  return true;
}

}  // namespace

bool block_registry_add(uintptr_t block) {
  Bit bit;
  if (!find_bit(block, true, bit))
    return false;
  bit.word->fetch_or(bit.mask, std::memory_order_relaxed);
  return true;
}

bool block_registry_remove(uintptr_t block) {
  Bit bit;
  if (!find_bit(block, false, bit))
    return false;
  return (bit.word->fetch_and(~bit.mask, std::memory_order_relaxed) & bit.mask) != 0;
}

}  // namespace qorven
