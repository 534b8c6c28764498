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
uint64_t priority(uint64_t header) {
  uint64_t z = header;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

uint64_t own_free(const BlockNode& node) {
  return node.in_use() ? 0 : node.size();
}

void pull(BlockPool& pool, BlockId id) {
  BlockNode& node = pool[id];
  node.largest_free =
      std::max({own_free(node), pool[node.left].largest_free, pool[node.right].largest_free});
}

BlockId rotate_right(BlockPool& pool, BlockId top) {
  BlockId left = pool[top].left;
  pool[top].left = pool[left].right;
  pool[left].right = top;
  pull(pool, top);
  pull(pool, left);
  return left;
}

BlockId rotate_left(BlockPool& pool, BlockId top) {
  BlockId right = pool[top].right;
  pool[top].right = pool[right].left;
  pool[right].left = top;
  pull(pool, top);
  pull(pool, right);
  return right;
}

BlockId insert_below(BlockPool& pool, BlockId top, BlockId id, uint64_t id_priority) {
  if (top == kNoBlock) {
    pull(pool, id);
    return id;
  }
  BlockNode& node = pool[top];
  if (pool[id].header < node.header) {
    node.left = insert_below(pool, node.left, id, id_priority);
    if (node.left == id && id_priority > priority(node.header))
      return rotate_right(pool, top);
  } else {
    node.right = insert_below(pool, node.right, id, id_priority);
    if (node.right == id && id_priority > priority(node.header))
      return rotate_left(pool, top);
  }
  pull(pool, top);
  return top;
}

BlockId join(BlockPool& pool, BlockId low, BlockId high) {
  if (low == kNoBlock)
    return high;
  if (high == kNoBlock)
    return low;
  if (priority(pool[low].header) > priority(pool[high].header)) {
    pool[low].right = join(pool, pool[low].right, high);
    pull(pool, low);
    return low;
  }
  pool[high].left = join(pool, low, pool[high].left);
  pull(pool, high);
  return high;
}

BlockId erase_below(BlockPool& pool, BlockId top, uint64_t header) {
  if (top == kNoBlock)
    return kNoBlock;
  BlockNode& node = pool[top];
  if (header < node.header) {
    node.left = erase_below(pool, node.left, header);
  } else if (header > node.header) {
    node.right = erase_below(pool, node.right, header);
  } else {
    BlockId joined = join(pool, node.left, node.right);
    pool.destroy(top);
    return joined;
  }
  pull(pool, top);
  return top;
}

void refresh_below(BlockPool& pool, BlockId top, uint64_t header) {
  if (top == kNoBlock)
    return;
  const BlockNode& node = pool[top];
  if (header < node.header)
    refresh_below(pool, node.left, header);
  if (header > node.header)
    refresh_below(pool, node.right, header);
  pull(pool, top);
}

void destroy_below(BlockPool& pool, BlockId top) {
  if (top == kNoBlock)
    return;
  destroy_below(pool, pool[top].left);
  destroy_below(pool, pool[top].right);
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
    recycled_ = nodes_[id].left;
    --recycled_count_;
  } else {
    id = static_cast<BlockId>(nodes_.size());
    nodes_.emplace_back();
  }
  BlockNode& node = nodes_[id];
  node = BlockNode{header, 0, 0, kNoBlock, kNoBlock};
  node.set(size, in_use);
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
      if (node.left != kNoBlock)
        around.prev = rightmost(pool, node.left);
      if (node.right != kNoBlock)
        around.next = leftmost(pool, node.right);
      return around;
    }
  }
  return BlockNeighbours{};
}

void BlockTree::insert(BlockPool& pool, BlockId id) {
  root_ = insert_below(pool, root_, id, priority(pool[id].header));
}

void BlockTree::erase(BlockPool& pool, uint64_t header) {
  root_ = erase_below(pool, root_, header);
}

void BlockTree::refresh(BlockPool& pool, uint64_t header) {
  refresh_below(pool, root_, header);
}

void BlockTree::clear(BlockPool& pool) {
  destroy_below(pool, root_);
  root_ = kNoBlock;
}

}  // namespace qorven
