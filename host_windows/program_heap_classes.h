// The free blocks of one exact size, of which only the first in first-fit
// order ever matters: a four-way min-heap of entries. A block that leaves the
// class is not searched for; its entry goes stale and is dropped when it
// reaches the top or when stale entries come to outnumber the listed blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "program_heap_record.h"

namespace qorven {

class FreeClass {
 public:
  // Makes room for one more entry; false when memory runs out.
  bool reserve_one() { return entries_.size() < entries_.capacity() || grow(); }
  void add(const RecordPool& records, uint64_t size, const FreeEntry& entry);
  // Block `entry` has left the class; its record already says so.
  void remove(const RecordPool& records, uint64_t size, const FreeEntry& entry);
  // The class's first block, or kNoFreeEntry.
  const FreeEntry& first() const { return entries_.empty() ? kNoFreeEntry : entries_.front(); }
  void release_all();

  std::size_t bytes() const { return entries_.capacity() * sizeof(FreeEntry); }

 private:
  bool grow();
  void drop_first();
  void drop_stale_first(const RecordPool& records, uint64_t size);
  void sift_up(std::size_t at);
  void sift_down(const FreeEntry& moving);
  bool too_stale() const { return entries_.size() > 2 * listed_ + kStaleSlack; }
  void compact(const RecordPool& records, uint64_t size);

  // Stale entries tolerated beyond the listed blocks before a clean-up.
  static constexpr std::size_t kStaleSlack = 32;

  std::vector<FreeEntry> entries_;  // heap order: the first block in front
  std::size_t listed_ = 0;          // blocks of this class that are free
};

}  // namespace qorven
