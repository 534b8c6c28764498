// The large free blocks of all regions in first-fit order (region index,
// then address): a treap whose priorities are a hash of the address a node
// came in at (a split's rest keeps its block's node), every subtree knowing
// its largest block, so that the first block of at least a given size takes
// one descent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program_heap_place.h"
#include "program_heap_pool.h"

namespace qorven {

struct LargeNode {
  uint64_t order;  // the block's place in first-fit order
  uint64_t size;
  uint64_t largest;  // largest block in this subtree, 0 for the empty one
  BlockId left;
  BlockId right;
  BlockId parent;
  uint32_t priority;  // kept when the block moves, so its place in the treap stays valid
};

class LargeFreeTree {
 public:
  // Makes room for `count` insertions; false when memory or ids run out.
  bool reserve(std::size_t count) { return nodes_.reserve(count); }
  BlockId insert(uint64_t order, uint64_t size);
  void erase(BlockId id);
  // Node `id` now stands for the block at `order` of `size` bytes, no larger
  // than before, with no listed block between its old place and its new one.
  void move(BlockId id, uint64_t order, uint64_t size);
  // The node of the block at `order`, or kNoBlock.
  BlockId find(uint64_t order) const;
  // The first block of at least `size` bytes, or kNoFreeEntry.
  FreeEntry first_fit(uint64_t size) const;
  // The first block of all, or kNoFreeEntry.
  FreeEntry first() const;
  // Erases every block from `from` on up to, not including, `to`.
  void erase_orders(uint64_t from, uint64_t to);
  void release_all();

  std::size_t bytes() const { return nodes_.bytes(); }

 private:
  BlockId& link_to(BlockId id);
  void rotate_up(BlockId id);
  bool pull(BlockId id);
  void pull_upwards(BlockId id);

  IdPool<LargeNode, &LargeNode::left> nodes_;
  BlockId root_ = kNoBlock;
};

}  // namespace qorven
