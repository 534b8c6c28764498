// Where the program heap's blocks are, kept in host memory beside the
// regions: a block tree per region, a max tree over the regions' largest free
// blocks (the first region that fits) and the regions sorted by address (the
// region of a payload).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "program_heap_tree.h"

namespace qorven {

inline constexpr std::size_t kProgramHeapRegions = 128;

struct BlockRef {
  std::size_t region;
  BlockId block;
};

struct BlockAround {
  std::size_t region;
  BlockNeighbours blocks;
};

class ProgramHeapIndex {
 public:
  // Makes room for `blocks` new blocks before anything changes.
  bool reserve(std::size_t blocks) { return pool_.reserve(blocks); }
  BlockNode& node(BlockId id) { return pool_[id]; }

  // A new region, tiled by one free block.
  void add_region(std::size_t region, uint64_t base, uint64_t bytes);
  void drop_region(std::size_t region);
  // The first free block of at least `size` bytes: regions in index order,
  // blocks in address order.
  std::optional<BlockRef> first_fit(uint64_t size) const;
  std::optional<BlockAround> find(uint64_t header) const;
  // A free block right after block `prev`.
  void add_free_block(std::size_t region, BlockId prev, uint64_t header, uint64_t size);
  void remove_block(std::size_t region, BlockId id);
  // Call after changing the size or use of block `id`.
  void block_changed(std::size_t region, BlockId id);
  bool single_block(std::size_t region) const { return trees_[region].single(pool_); }

 private:
  struct Span {
    uint64_t base;
    uint64_t end;
    std::size_t region;
  };

  void update_fit(std::size_t region);
  void add_span(const Span& span);
  void remove_span(std::size_t region);

  BlockPool pool_;
  std::array<BlockTree, kProgramHeapRegions> trees_{};
  // fit_[1] is the root; the leaf of region r is fit_[kProgramHeapRegions + r].
  std::array<uint64_t, 2 * kProgramHeapRegions> fit_{};
  std::array<Span, kProgramHeapRegions> spans_{};  // regions in use, by base address
  std::size_t span_count_ = 0;
};

}  // namespace qorven
