// The first free block over a suffix of the size classes: a tree of minima
// over one leaf per class, small enough to stay in cache.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "program_heap_record.h"

namespace qorven {

class ClassOrder {
 public:
  static constexpr std::size_t kLeaves = 256;
  static constexpr std::size_t kLevels = 8;  // steps from a leaf to the root
  static_assert(std::size_t{1} << kLevels == kLeaves);

  ClassOrder() {
    orders_.fill(kNoFreeEntry.order);
    blocks_.fill(kNoFreeEntry.block);
  }
  void set(std::size_t leaf, const FreeEntry& first);
  FreeEntry leaf(std::size_t leaf) const { return node(kLeaves + leaf); }
  // The earliest of the leaves from `leaf` on.
  FreeEntry first_from(std::size_t leaf) const;

 private:
  FreeEntry node(std::size_t at) const { return FreeEntry{orders_[at], blocks_[at]}; }

  // Node [1] is the root, leaf i is node kLeaves + i; node [0] stays empty.
  // Orders and blocks apart, so that a step up compares single words.
  std::array<uint64_t, 2 * kLeaves> orders_;
  std::array<BlockId, 2 * kLeaves> blocks_;
};

}  // namespace qorven
