#include "program_heap_order.h"

namespace qorven {
namespace {

FreeEntry earlier_of(const FreeEntry& a, const FreeEntry& b) {
  return earlier(b, a) ? b : a;
}

}  // namespace

void ClassOrder::set(std::size_t leaf, const FreeEntry& first) {
  std::size_t at = kLeaves + leaf;
  nodes_[at] = first;
  // Ancestors depend only on their children: stop where nothing changes.
  for (at /= 2; at >= 1; at /= 2) {
    FreeEntry earliest = earlier_of(nodes_[2 * at], nodes_[2 * at + 1]);
    if (nodes_[at] == earliest)
      return;
    nodes_[at] = earliest;
  }
}

FreeEntry ClassOrder::first_from(std::size_t leaf) const {
  FreeEntry best = kNoFreeEntry;
  for (std::size_t low = kLeaves + leaf, high = 2 * kLeaves; low < high; low /= 2, high /= 2) {
    if (low & 1)
      best = earlier_of(best, nodes_[low++]);
    if (high & 1)
      best = earlier_of(best, nodes_[--high]);
  }
  return best;
}

}  // namespace qorven
