/*
 * Stores blocks as nodes in one shared vector, linked by id instead of pointer, and keeps them in
 * treaps ordered by header address. A tree holds just its root id, so the caller passes in the
 * pool its nodes live in. Room is reserved first, a node is then created and linked in behind its
 * address predecessor, and erasing unlinks it and puts it on the pool's recycling chain. Searches
 * for space trust the largest free size stored in the nodes, so insertion, rotation and erasure
 * recompute it.
 */
#include "program_heap_tree.h"

#include <algorithm>
#include <new>

namespace qorven {
namespace {

// Node ids are 32 bits wide and id 0 is the empty subtree.
constexpr std::size_t kMostNodes = std::size_t{1} << 32;
constexpr std::size_t kFirstCapacity = 64;

// A fixed mix of the address: the tree's shape depends only on which blocks
// exist, and sequential addresses still spread evenly.
uint32_t priority_of(uint64_t header) {
  uint64_t z = header;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

uint64_t own_free(const BlockNode& node) {
  return node.in_use() ? 0 : node.size();
}

// Recomputes a node's largest free size; false if it did not change.
bool pull(BlockPool& pool, BlockId id) {
  BlockNode& node = pool[id];
  // Node 0 has a largest free size of 0, so a missing child needs no test here.
  uint64_t largest =
      std::max({own_free(node), pool[node.left].largest_free, pool[node.right].largest_free});
  if (largest == node.largest_free)
    return false;
  node.largest_free = largest;
  return true;
}

// Climbs from `id` while the largest free sizes change.
void pull_upwards(BlockPool& pool, BlockId id) {
  // An ancestor sees this subtree only through its largest free size, so once one node keeps its
  // value, those above it are right already.
  while (id != kNoBlock && pull(pool, id))
    id = pool[id].parent;
}

void destroy_below(BlockPool& pool, BlockId top) {
  if (top == kNoBlock)
    return;
  destroy_below(pool, pool[top].left);
  destroy_below(pool, pool[top].right);
  // Comes last because destroy() overwrites `left` with the recycling chain.
  pool.destroy(top);
}

BlockId leftmost(const BlockPool& pool, BlockId id) {
  while (pool[id].left != kNoBlock)
    id = pool[id].left;
  return id;
}

BlockId rightmost(const BlockPool& pool, BlockId id) {
  while (pool[id].right != kNoBlock)
    id = pool[id].right;
  return id;
}

}  // namespace

// Recycled nodes count towards `count`, and node 0 is added to the first request: one block in an
// empty pool wants 2 nodes and gets capacity for 64. Creations within the reserved count therefore
// never reallocate the vector or run out of memory.
bool BlockPool::reserve(std::size_t count) {
  if (recycled_count_ >= count)
    return true;
  std::size_t wanted = std::max<std::size_t>(nodes_.size(), 1) + (count - recycled_count_);
  if (wanted > kMostNodes)
    return false;
  if (wanted > nodes_.capacity()) {
    std::size_t grown = std::max({wanted, nodes_.size() + nodes_.size() / 2, kFirstCapacity});
    try {
      nodes_.reserve(std::min(grown, kMostNodes));
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  if (nodes_.empty())
    nodes_.push_back(BlockNode{});
  return true;
}

BlockId BlockPool::create(uint64_t header, uint64_t size, bool in_use) {
  BlockId id = recycled_;
  if (id != kNoBlock) {
    // The chain runs through this node's own `left`, so it is read before the node is reset below.
    recycled_ = nodes_[id].left;
    --recycled_count_;
  } else {
    id = static_cast<BlockId>(nodes_.size());
    nodes_.emplace_back();
  }
  BlockNode& node = nodes_[id];
  node = BlockNode{header, 0, 0, kNoBlock, kNoBlock, kNoBlock, priority_of(header)};
  node.set(size, in_use);
  node.largest_free = own_free(node);
  return id;
}

void BlockPool::destroy(BlockId id) {
  nodes_[id].left = recycled_;
  recycled_ = id;
  ++recycled_count_;
}

void BlockPool::release_all() {
  std::vector<BlockNode>().swap(nodes_);
  recycled_ = kNoBlock;
  recycled_count_ = 0;
}

bool BlockTree::single(const BlockPool& pool) const {
  return root_ != kNoBlock && pool[root_].left == kNoBlock && pool[root_].right == kNoBlock;
}

// Goes left whenever the left subtree has a fit, since lower addresses win, then tries the node
// itself, then goes right. With 32 free on the left, a root in use and 64 free on the right, a
// request for 48 ends at the right block.
BlockId BlockTree::first_fit(const BlockPool& pool, uint64_t size) const {
  if (largest_free(pool) < size)
    return kNoBlock;
  BlockId id = root_;
  while (id != kNoBlock) {
    const BlockNode& node = pool[id];
    if (pool[node.left].largest_free >= size) {
      id = node.left;
    } else if (own_free(node) >= size) {
      return id;
    } else {
      id = node.right;
    }
  }
  return kNoBlock;
}

BlockNeighbours BlockTree::find(const BlockPool& pool, uint64_t header) const {
  BlockNeighbours around;
  BlockId id = root_;
  while (id != kNoBlock) {
    const BlockNode& node = pool[id];
    if (header < node.header) {
      around.next = id;
      id = node.left;
    } else if (header > node.header) {
      around.prev = id;
      id = node.right;
    } else {
      around.block = id;
      // A neighbour inside the block's own subtree is nearer in address than the ancestor noted on
      // the way down, so it replaces it.
      if (node.left != kNoBlock)
        around.prev = rightmost(pool, node.left);
      if (node.right != kNoBlock)
        around.next = leftmost(pool, node.right);
      return around;
    }
  }
  return BlockNeighbours{};
}

BlockId& BlockTree::link_to(BlockPool& pool, BlockId id) {
  BlockId parent = pool[id].parent;
  if (parent == kNoBlock)
    return root_;
  return pool[parent].left == id ? pool[parent].left : pool[parent].right;
}

// Lifts `id` above its parent, keeping the address order.
void BlockTree::rotate_up(BlockPool& pool, BlockId id) {
  BlockId parent = pool[id].parent;
  // Has to run while `parent` still hangs from its old place, as link_to() finds the link through
  // the parent id.
  link_to(pool, parent) = id;
  BlockId moved;
  if (pool[parent].left == id) {
    moved = pool[id].right;
    pool[parent].left = moved;
    pool[id].right = parent;
  } else {
    moved = pool[id].left;
    pool[parent].right = moved;
    pool[id].left = parent;
  }
  if (moved != kNoBlock)
    pool[moved].parent = parent;
  pool[id].parent = pool[parent].parent;
  pool[parent].parent = id;
  pull(pool, parent);
  pull(pool, id);
}

void BlockTree::insert_after(BlockPool& pool, BlockId prev, BlockId id) {
  if (root_ == kNoBlock) {
    root_ = id;
    return;
  }
  BlockId parent = prev;
  if (pool[prev].right == kNoBlock) {
    pool[prev].right = id;
  } else {
    // The successor of `prev` is the leftmost node of its right subtree, and its left link is
    // empty, so the new node fits there as a leaf.
    parent = leftmost(pool, pool[prev].right);
    pool[parent].left = id;
  }
  pool[id].parent = parent;
  while (pool[id].parent != kNoBlock && pool[id].priority > pool[pool[id].parent].priority) {
    rotate_up(pool, id);
  }
  pull_upwards(pool, pool[id].parent);
}

void BlockTree::erase(BlockPool& pool, BlockId id) {
  // Rotating up the child with the higher priority keeps the heap order among the others while
  // `id` sinks until one child at most is left to splice in.
  while (pool[id].left != kNoBlock && pool[id].right != kNoBlock) {
    BlockId left = pool[id].left;
    BlockId right = pool[id].right;
    rotate_up(pool, pool[left].priority > pool[right].priority ? left : right);
  }
  BlockId child = pool[id].left != kNoBlock ? pool[id].left : pool[id].right;
  BlockId parent = pool[id].parent;
  link_to(pool, id) = child;
  if (child != kNoBlock)
    pool[child].parent = parent;
  pool.destroy(id);
  pull_upwards(pool, parent);
}

// Starts at the block itself, whose stored largest free size still reflects its old size or use.
void BlockTree::refresh(BlockPool& pool, BlockId id) const {
  pull_upwards(pool, id);
}

void BlockTree::clear(BlockPool& pool) {
  destroy_below(pool, root_);
  root_ = kNoBlock;
}

}  // namespace qorven
