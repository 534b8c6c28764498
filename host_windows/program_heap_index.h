// Where the program heap's blocks are, kept in host memory beside the
// regions: a record per block with its address neighbours, a hash of the
// records by header address, and the free blocks in first-fit order, exact
// size classes up to kLargestClassed bytes and a tree for larger ones.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "program_heap_addresses.h"
#include "program_heap_classes.h"
#include "program_heap_order.h"
#include "program_heap_record.h"
#include "program_heap_tree.h"

namespace qorven {

inline constexpr std::size_t kProgramHeapRegions = 128;

class ProgramHeapIndex {
 public:
  // Free blocks up to this size have a class of their own.
  static constexpr uint64_t kLargestClassed = 16 * (ClassOrder::kLeaves - 1);

  // Makes room for `blocks` new blocks before anything changes.
  bool reserve(std::size_t blocks) {
    return records_.reserve(blocks) && addresses_.reserve(records_, blocks) &&
           large_.reserve(blocks);
  }
  // Makes room to list one more free block of `size` bytes.
  bool reserve_free(uint64_t size) {
    return size > kLargestClassed ? large_.reserve(1) : classes_[class_of(size)].reserve_one();
  }
  const BlockRecord& record(BlockId id) const { return records_[id]; }
  // Starts fetching what a change to block `id` reads next: its neighbours'
  // records and the record a split would reuse. The misses then overlap
  // instead of following one another.
  void prefetch_around(BlockId id) const {
    const BlockRecord& block = records_[id];
    __builtin_prefetch(&records_[block.prev], 1);
    __builtin_prefetch(&records_[block.next], 1);
    records_.prefetch_create();
  }
  // Starts fetching the address slot a new block at `header` goes into.
  void prefetch_new_block(uint64_t header) const { addresses_.prefetch(header); }

  // A new region, tiled by one free block; returns that block.
  BlockId add_region(std::size_t region, uint64_t base, uint64_t bytes);
  void drop_region(std::size_t region);
  // The first free block of at least `size` bytes (regions in index order,
  // blocks in address order), or kNoBlock.
  BlockId first_fit(uint64_t size) const;
  // The block whose header is at `header`, or kNoBlock.
  BlockId find(uint64_t header) const { return addresses_.find(records_, header); }
  // Hands out the first `size` bytes of free block `fit`; the rest, `rest`
  // bytes at `rest_header`, stays free as a new block.
  void split_block(BlockId fit, uint64_t size, uint64_t rest_header, uint64_t rest);
  void remove_block(BlockId id);
  void set_block(BlockId id, uint64_t size, bool in_use);

  // Host memory the index holds.
  std::size_t bytes() const;

 private:
  struct Listing {
    FreeEntry entry;
    uint64_t size;
    BlockId large_node;
  };

  // Sizes are multiples of 16; class 0 holds 16-byte blocks.
  static std::size_t class_of(uint64_t size) { return static_cast<std::size_t>(size / 16 - 1); }
  Listing listing_of(BlockId id) const;
  BlockId insert_after(BlockId prev, uint64_t header, uint64_t size);
  void list(BlockId id);
  void unlist(const Listing& listing);
  void release_all();

  RecordPool records_;
  BlockAddresses addresses_;
  std::array<FreeClass, ClassOrder::kLeaves - 1> classes_{};
  LargeFreeTree large_;
  ClassOrder order_;
  std::array<BlockId, kProgramHeapRegions> first_blocks_{};
  std::size_t regions_in_use_ = 0;
};

}  // namespace qorven
