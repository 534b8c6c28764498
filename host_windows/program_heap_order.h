// The first free block over a suffix of the size classes: a tree of minima
// over one leaf per class, small enough to stay in cache.
#pragma once

#include <array>
#include <cstddef>

#include "program_heap_record.h"

namespace qorven {

class ClassOrder {
 public:
  static constexpr std::size_t kLeaves = 256;

  ClassOrder() { nodes_.fill(kNoFreeEntry); }
  void set(std::size_t leaf, const FreeEntry& first);
  const FreeEntry& leaf(std::size_t leaf) const { return nodes_[kLeaves + leaf]; }
  // The earliest of the leaves from `leaf` on.
  FreeEntry first_from(std::size_t leaf) const;

 private:
  std::array<FreeEntry, 2 * kLeaves> nodes_;  // [1] is the root, leaf i at kLeaves + i
};

}  // namespace qorven
