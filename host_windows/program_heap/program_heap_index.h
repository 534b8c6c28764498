// The program heap's placement index, kept in host memory beside the
// regions: a hash set of where blocks are, and the free blocks in first-fit
// order, exact size classes up to kLargestClassed bytes and a tree for larger
// ones. Sizes, links and states stay in the blocks' own headers; an entry
// names a place, and a class entry is believed only while the header there
// still says free and of that size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "program_heap_addresses.h"
#include "program_heap_block.h"
#include "program_heap_classes.h"
#include "program_heap_order.h"
#include "program_heap_tree.h"

namespace qorven {

// A free block first fit chose: its header, its region, and its node in the
// large-block tree where it has one.
struct HeapFit {
  uint64_t header;  // 0: none
  uint32_t region;
  BlockId node;
};

class ProgramHeapIndex {
 public:
  static constexpr uint32_t kNoRegion = BlockAddresses::kNoRegion;
  // Free blocks up to this size have a class of their own.
  static constexpr uint64_t kLargestClassed = 16 * (ClassOrder::kLeaves - 1);

  // Makes room for `blocks` new blocks before anything changes.
  bool reserve(std::size_t blocks) { return large_.reserve(blocks); }
  // Makes room to add a region of up to `bytes`.
  bool reserve_region(uint64_t bytes) { return addresses_.reserve_region(bytes); }
  // Makes room to list one more free block of `size` bytes.
  bool reserve_free(uint64_t size) {
    return size > kLargestClassed ? large_.reserve(1) : classes_[class_of(size)].reserve_one();
  }

  // The region of the block whose header is at `header`, or kNoRegion.
  uint32_t find(uint64_t header) const { return addresses_.find(header); }
  void prefetch_find(uint64_t header, uint32_t region) const {
    addresses_.prefetch(header, region);
  }

  // A new region, spanning [base, end), tiled by one free block.
  HeapFit add_region(uint32_t region, uint64_t base, uint64_t end);
  // Region `region`, down to its one free block, is gone.
  void release_region(uint32_t region);
  // The regions of `gone` are given back with whatever blocks they had.
  void forget_regions(const RegionSet& gone);

  // The first free block of at least `size` bytes (regions in index order,
  // blocks in address order). Drops the stale entries it meets.
  HeapFit first_fit(uint64_t size);
  // Free block `fit` of `available` bytes is handed out, its first part
  // whole or, where `rest` is not 0, with the `rest` bytes at `rest_header`
  // staying free. The headers are already written.
  void hand_out(const HeapFit& fit, uint64_t available, uint64_t rest_header, uint64_t rest);

  // A block at `header` comes into being or goes, free or in use.
  void add_block(uint64_t header, uint32_t region) { addresses_.insert(header, region); }
  void remove_block(uint64_t header, uint32_t region) { addresses_.erase(header, region); }
  // The free block at `header` of `size` bytes becomes findable, or stops.
  // Listing returns the block's large-tree node, or kNoBlock.
  BlockId list(uint32_t region, uint64_t header, uint64_t size);
  void unlist(uint32_t region, uint64_t header, uint64_t size);

  // Host memory the index holds.
  std::size_t bytes() const;

 private:
  struct Span {
    uint64_t base = 0;
    uint64_t end = 0;
  };

  // Sizes are multiples of 16; class 0 holds 16-byte blocks.
  static std::size_t class_of(uint64_t size) { return static_cast<std::size_t>(size / 16 - 1); }
  // Whether the header at `order` says free, of at least `least` bytes and
  // at most `most`, lying wholly in its region. A header folded into its
  // neighbour has lost its tag, so a class entry left behind for it, or for a
  // block handed out since, reads as none.
  bool reads_free(uint64_t order, uint64_t least, uint64_t most) const;
  HeapFit classed_fit(uint64_t size);
  HeapFit large_fit(uint64_t size);
  void list_classed(uint64_t order, uint64_t size);
  void leave_class(uint64_t order, uint64_t size);
  void forget_large(BlockId node);
  void show_class_first(std::size_t at);
  void show_large_first();
  void region_gone(uint32_t region);
  void release_all();

  BlockAddresses addresses_;
  std::array<FreeClass, ClassOrder::kLeaves - 1> classes_{};
  LargeFreeTree large_;
  ClassOrder order_;
  std::array<Span, kProgramHeapRegions> spans_{};
  std::size_t regions_in_use_ = 0;
};

}  // namespace qorven
