// What the heap index knows of each block, and how free blocks are ordered:
// by region index, then by address, the order in which first fit meets them.
#pragma once

#include <cstdint>

#include "program_heap_pool.h"

namespace qorven {

inline constexpr uint64_t kBlockHeaderBytes = 32;

struct BlockRecord {
  uint64_t header;
  uint64_t size_and_use;  // payload size | 1 while handed out (sizes are multiples of 16)
  BlockId prev;           // neighbours in address order within the region
  BlockId next;           // also links destroyed records
  uint32_t region;
  BlockId large_node;  // the block's node in the large free-block tree while it is there

  uint64_t size() const { return size_and_use & ~uint64_t{1}; }
  bool in_use() const { return (size_and_use & 1) != 0; }
  uint64_t end() const { return header + kBlockHeaderBytes + size(); }
  void set(uint64_t size, bool in_use) { size_and_use = size | (in_use ? 1 : 0); }
};
static_assert(sizeof(BlockRecord) == 32);

using RecordPool = IdPool<BlockRecord, &BlockRecord::next>;

// Where a block comes in first-fit order: the region index above the
// header's 16-byte units. x86-64 user addresses stay below 2^57, so the units
// fit in 53 bits and the two share one word.
inline uint64_t fit_order(uint32_t region, uint64_t header) {
  return uint64_t{region} << 56 | header >> 4;
}

// A free block as the placement structures hold it. Packed: the size
// classes hold many, and 12 bytes instead of 16 is a quarter less to fetch.
struct [[gnu::packed]] FreeEntry {
  uint64_t order;
  BlockId block;

  bool operator==(const FreeEntry&) const = default;
};
static_assert(sizeof(FreeEntry) == 12);

// Stands for no block; later than every real one.
inline constexpr FreeEntry kNoFreeEntry{~uint64_t{0}, kNoBlock};

inline bool earlier(const FreeEntry& a, const FreeEntry& b) {
  return a.order < b.order;
}

inline bool same_place(const FreeEntry& a, const FreeEntry& b) {
  return a.order == b.order;
}

}  // namespace qorven
