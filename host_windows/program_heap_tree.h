// The blocks of one heap region in address order: a treap whose priorities
// are a hash of the address, every subtree knowing its largest free block,
// so that the first fit and a lookup by address each take one descent and
// changes climb from the block only as far as a largest free size changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qorven {

using BlockId = uint32_t;
inline constexpr BlockId kNoBlock = 0;

struct BlockNode {
  uint64_t header;
  uint64_t size_and_use;  // payload size | 1 while handed out (sizes are multiples of 16)
  uint64_t largest_free;  // largest free payload in this subtree, 0 for none
  BlockId left;
  BlockId right;
  BlockId parent;
  uint32_t priority;

  uint64_t size() const { return size_and_use & ~uint64_t{1}; }
  bool in_use() const { return (size_and_use & 1) != 0; }
  void set(uint64_t size, bool in_use) { size_and_use = size | (in_use ? 1 : 0); }
};
static_assert(sizeof(BlockNode) == 40);

// Nodes of all regions, from the system allocator. Capacity grows by half,
// so the index costs at most 60 bytes per block at its high-water mark.
class BlockPool {
 public:
  // Makes room for `count` creations; false when memory or ids run out.
  bool reserve(std::size_t count);
  BlockId create(uint64_t header, uint64_t size, bool in_use);
  void destroy(BlockId id);
  void release_all();

  BlockNode& operator[](BlockId id) { return nodes_[id]; }
  const BlockNode& operator[](BlockId id) const { return nodes_[id]; }

 private:
  std::vector<BlockNode> nodes_;  // [0] is the empty subtree, all zero
  BlockId recycled_ = kNoBlock;   // destroyed nodes, chained through `left`
  std::size_t recycled_count_ = 0;
};

struct BlockNeighbours {
  BlockId block = kNoBlock;
  BlockId prev = kNoBlock;
  BlockId next = kNoBlock;
};

class BlockTree {
 public:
  bool empty() const { return root_ == kNoBlock; }
  bool single(const BlockPool& pool) const;
  uint64_t largest_free(const BlockPool& pool) const {
    return empty() ? 0 : pool[root_].largest_free;
  }
  // The lowest-addressed free block of at least `size` bytes, or kNoBlock.
  BlockId first_fit(const BlockPool& pool, uint64_t size) const;
  // The block whose header is at `header` (kNoBlock if none) and its neighbours.
  BlockNeighbours find(const BlockPool& pool, uint64_t header) const;
  // Places `id` right after `prev` in address order (`prev` unused when empty).
  void insert_after(BlockPool& pool, BlockId prev, BlockId id);
  void erase(BlockPool& pool, BlockId id);
  // Call after changing the size or use of block `id`.
  void refresh(BlockPool& pool, BlockId id) const;
  void clear(BlockPool& pool);

 private:
  BlockId& link_to(BlockPool& pool, BlockId id);
  void rotate_up(BlockPool& pool, BlockId id);

  BlockId root_ = kNoBlock;
};

}  // namespace qorven
