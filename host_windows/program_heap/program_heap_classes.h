// The free blocks of one exact size, of which only the first in first-fit
// order ever matters: a four-way min-heap of fit orders. A block that leaves
// the class is not searched for; its entry goes stale and is dropped when it
// comes to the front and first fit finds it gone, or when stale entries come
// to outnumber the listed blocks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "program_heap_place.h"

namespace qorven {

class FreeClass {
 public:
  // Makes room for one more entry; false when memory runs out.
  bool reserve_one() { return entries_.size() < entries_.capacity() || grow(); }
  // Lists a block. `current` tells whether an entry still stands and
  // `prefetch` starts fetching what that reads, for the clean-up of stale
  // entries this may run.
  template <class Current, class Prefetch>
  void add(uint64_t order, Current current, Prefetch prefetch) {
    entries_.push_back(order);
    sift_up(entries_.size() - 1);
    ++listed_;
    if (too_stale())
      compact(current, prefetch);
  }
  // Listed block `order` has left. In front its entry goes at once;
  // elsewhere it stays until it is found stale.
  void leave(uint64_t order) {
    listed_ -= listed_ != 0;  // a clean-up may already have recounted
    if (!entries_.empty() && entries_.front() == order)
      drop_first();
  }
  // The first entry, stale or not, or kNoFreeEntry's order.
  uint64_t first() const { return entries_.empty() ? kNoFreeEntry.order : entries_.front(); }
  void drop_first();
  // Forgets every entry from `from` on up to, not including, `to`.
  void erase_orders(uint64_t from, uint64_t to);
  void release_all();

  std::size_t bytes() const { return entries_.capacity() * sizeof(uint64_t); }

 private:
  // Four children per entry: half the levels of a binary heap, and the four
  // share a cache line.
  static constexpr std::size_t kArity = 4;
  // A clean-up reads the header of every entry, so stale entries may reach
  // twice the listed blocks, and this many more, before one runs.
  static constexpr std::size_t kStaleSlack = 8;

  bool grow();
  void sift_up(std::size_t at);
  void sift_down(uint64_t moving);
  bool too_stale() const { return entries_.size() > 3 * listed_ + kStaleSlack; }

  // Keeps one entry per listed block; a sorted array is a valid heap. Runs
  // in place, so it never needs memory. The checks run a few entries behind
  // their fetches, so that their misses overlap.
  template <class Current, class Prefetch>
  void compact(Current current, Prefetch prefetch) {
    constexpr std::size_t kAhead = 8;
    std::size_t count = entries_.size();
    std::size_t kept = 0;
    for (std::size_t at = 0; at < count; ++at) {
      if (at + kAhead < count)
        prefetch(entries_[at + kAhead]);
      if (current(entries_[at]))
        entries_[kept++] = entries_[at];
    }
    entries_.resize(kept);
    std::sort(entries_.begin(), entries_.end());
    entries_.erase(std::unique(entries_.begin(), entries_.end()), entries_.end());
    listed_ = entries_.size();
    // A class that once held many blocks gives the room back, so that the
    // index stays in proportion to the blocks there are now.
    if (entries_.capacity() > 2 * (3 * listed_ + kStaleSlack))
      entries_.shrink_to_fit();
  }

  std::vector<uint64_t> entries_;  // heap order: the first block in front
  std::size_t listed_ = 0;         // blocks of this class that are free
};

}  // namespace qorven
