// Where the program heap's blocks are: an open-addressed hash set of every
// block's header address, with its region index beside it, so that a payload
// address is known to be a block, or not, in one probe and without a walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "program_heap_place.h"

namespace qorven {

class BlockAddresses {
 public:
  static constexpr uint32_t kNoRegion = ~uint32_t{0};

  // Makes room for `count` more entries; false when memory runs out.
  bool reserve(std::size_t count) {
    return fits(count_ + count, slots_.size()) || grow(count_ + count);
  }
  // Starts fetching the slot where a search for `header` begins.
  void prefetch(uint64_t header) const {
    if (!slots_.empty())
      __builtin_prefetch(&slots_[home(header)], 1);
  }
  void insert(uint64_t header, uint32_t region);
  void erase(uint64_t header);
  // The region of the block whose header is at `header`, or kNoRegion.
  uint32_t find(uint64_t header) const;
  // Forgets every block of the regions of `gone`, in one pass.
  void erase_regions(const RegionSet& gone);
  void release_all();

  std::size_t bytes() const { return slots_.capacity() * sizeof(Slot); }

 private:
  // The header address below bit 56, the region index above; 0 is empty.
  using Slot = uint64_t;

  static Slot slot_of(uint64_t header, uint32_t region) { return header | uint64_t{region} << 56; }
  static uint64_t header_of(Slot slot) { return slot & (kAddressLimit - 1); }
  static uint32_t region_of(Slot slot) { return static_cast<uint32_t>(slot >> 56); }
  // At most five slots in eight are in use: probe runs stay within a cache
  // line or two (slots hold whole addresses, so a run compares in place)
  // while the table stays small enough to keep its lines cached.
  static bool fits(std::size_t entries, std::size_t slots) { return 8 * entries <= 5 * slots; }

  bool grow(std::size_t wanted);
  std::size_t home(uint64_t header) const;
  void place(Slot slot);
  void erase_at(std::size_t gap);

  std::vector<Slot> slots_;  // the size is a power of two
  unsigned shift_ = 64;      // 64 - log2(slot count)
  std::size_t count_ = 0;
};

}  // namespace qorven
