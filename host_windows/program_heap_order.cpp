#include "program_heap_order.h"

namespace qorven {

// Every leaf is a listed block, and no two listed blocks share a place, so
// comparing orders alone tells whether an ancestor changes.
void ClassOrder::set(std::size_t leaf, const FreeEntry& first) {
  std::size_t at = kLeaves + leaf;
  orders_[at] = first.order;
  blocks_[at] = first.block;
  // Ancestors depend only on their children: stop where nothing changes.
  for (at /= 2; at >= 1; at /= 2) {
    std::size_t left = 2 * at;
    std::size_t earliest = orders_[left + 1] < orders_[left] ? left + 1 : left;
    if (orders_[at] == orders_[earliest])
      return;
    orders_[at] = orders_[earliest];
    blocks_[at] = blocks_[earliest];
  }
}

FreeEntry ClassOrder::first_from(std::size_t leaf) const {
  std::size_t best = 0;
  for (std::size_t low = kLeaves + leaf, high = 2 * kLeaves; low < high; low /= 2, high /= 2) {
    if (low & 1) {
      best = orders_[low] < orders_[best] ? low : best;
      ++low;
    }
    if (high & 1) {
      --high;
      best = orders_[high] < orders_[best] ? high : best;
    }
  }
  return node(best);
}

}  // namespace qorven
