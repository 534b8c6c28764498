#include "program_heap_order.h"

namespace qorven {

// Every ancestor is rewritten from its other child, which it can read
// before the new minimum reaches it: a fixed run of loads and selects, not a
// search for where the change stops, whose branch is hard to predict.
void ClassOrder::set(std::size_t leaf, const FreeEntry& first) {
  leaf_nodes_[leaf] = first.node;
  std::size_t at = kLeaves + leaf;
  uint64_t earliest = first.order;
  orders_[at] = earliest;
#pragma GCC unroll 8
  for (std::size_t level = 0; level < kLevels; ++level) {
    uint64_t sibling = orders_[at ^ 1];
    earliest = sibling < earliest ? sibling : earliest;
    at /= 2;
    orders_[at] = earliest;
  }
}

// The leaves from `leaf` on are that leaf and, on its way to the root, the
// right sibling of every left child. A fixed number of steps with selects, not
// branches: which siblings count depends on the size asked for.
std::size_t ClassOrder::first_from(std::size_t leaf) const {
  std::size_t best = kLeaves + leaf;
  uint64_t best_order = orders_[best];
#pragma GCC unroll 8
  for (std::size_t level = 0; level < kLevels; ++level) {
    std::size_t at = (kLeaves + leaf) >> level;
    std::size_t sibling = (at & 1) != 0 ? 0 : at + 1;  // node 0 for a right child
    uint64_t order = orders_[sibling];
    bool earlier = order < best_order;
    best_order = earlier ? order : best_order;
    best = earlier ? sibling : best;
  }
  return best;
}

// Two leaves can share an order (a stale class front and the block now
// listed elsewhere); either will do.
std::size_t ClassOrder::leaf_below(std::size_t at) const {
  while (at < kLeaves) {
    std::size_t left = 2 * at;
    at = orders_[left] == orders_[at] ? left : left + 1;
  }
  return at - kLeaves;
}

}  // namespace qorven
