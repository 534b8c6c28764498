// The first free block over a suffix of the size classes: a tree of minima
// over one leaf per class, small enough to stay in cache.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "program_heap_place.h"

namespace qorven {

class ClassOrder {
 public:
  static constexpr std::size_t kLeaves = 256;
  static constexpr std::size_t kLevels = 8;  // steps from a leaf to the root
  static_assert(std::size_t{1} << kLevels == kLeaves);

  ClassOrder() {
    orders_.fill(kNoFreeEntry.order);
    leaf_nodes_.fill(kNoFreeEntry.node);
  }
  void set(std::size_t leaf, const FreeEntry& first);
  FreeEntry leaf(std::size_t leaf) const {
    return FreeEntry{orders_[kLeaves + leaf], leaf_nodes_[leaf]};
  }
  uint64_t order(std::size_t at) const { return orders_[at]; }
  // The node holding the earliest of the leaves from `leaf` on.
  std::size_t first_from(std::size_t leaf) const;
  // A leaf below node `at` with the node's order.
  std::size_t leaf_below(std::size_t at) const;

 private:
  // Node [1] is the root, leaf i is node kLeaves + i; node [0] stays empty.
  std::array<uint64_t, 2 * kLeaves> orders_;
  std::array<BlockId, kLeaves> leaf_nodes_;
};

}  // namespace qorven
