// Where the program heap's blocks are: for every region one bit per 16 bytes,
// set where a block's header starts, and the regions sorted by address, so
// that a payload address is known to be a block, or not, by a search over at
// most 128 regions in cache and one bit, without a walk. A block's neighbours
// share its bits' cache line, so a free that folds them touches one line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "program_heap_place.h"

namespace qorven {

class BlockAddresses {
 public:
  static constexpr uint32_t kNoRegion = ~uint32_t{0};

  BlockAddresses() { sort_regions(); }

  // Makes room for the bits of a region of up to `bytes`, so that adding it
  // cannot fail; false when memory runs out.
  bool reserve_region(uint64_t bytes);
  // Region `region` spans [base, end) and has no blocks yet; room for it
  // must have been reserved.
  void add_region(uint32_t region, uint64_t base, uint64_t end);
  // The regions of `gone` are given back with whatever blocks they had.
  void erase_regions(const RegionSet& gone);
  void release_all();

  void insert(uint64_t header, uint32_t region) {
    *word_of(header, region) |= bit_of(header, bits_[region].base);
  }
  void erase(uint64_t header, uint32_t region) {
    *word_of(header, region) &= ~bit_of(header, bits_[region].base);
  }
  // Starts fetching the bit of `header` in region `region`.
  void prefetch(uint64_t header, uint32_t region) const {
    __builtin_prefetch(word_of(header, region), 1);
  }
  // The region of the block whose header is at `header`, or kNoRegion.
  uint32_t find(uint64_t header) const;

  std::size_t bytes() const;

 private:
  struct Bits {
    uint64_t base = 0;
    uint64_t end = 0;
    std::unique_ptr<uint64_t[]> words;
    std::size_t count = 0;  // words
  };

  static std::size_t words_for(uint64_t bytes) { return (bytes / 16 + 63) / 64; }
  uint64_t* word_of(uint64_t header, uint32_t region) const {
    return &bits_[region].words[(header - bits_[region].base) / 16 / 64];
  }
  static uint64_t bit_of(uint64_t header, uint64_t base) {
    return uint64_t{1} << ((header - base) / 16 % 64);
  }
  void sort_regions();

  std::array<Bits, kProgramHeapRegions> bits_{};
  // Region starts in ascending order and the regions they belong to; the
  // places past the regions in use hold ~0, so a fixed search runs over all.
  std::array<uint64_t, kProgramHeapRegions> starts_;
  std::array<uint32_t, kProgramHeapRegions> by_start_;
  std::unique_ptr<uint64_t[]> spare_;  // reserved for the next region
  std::size_t spare_count_ = 0;
};

}  // namespace qorven
