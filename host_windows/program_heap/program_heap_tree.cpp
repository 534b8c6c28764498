/*
 * Keeps a binary tree ordered by fit order from left to right while no child's priority exceeds
 * its parent's. Insertion hangs a leaf and rotates it up; erasure rotates a node down until one
 * child at most is left. Both then repair the subtree maxima along the parent links, which lets
 * the searches skip subtrees without a big enough block. Room must be reserved before an
 * insertion, which has no way to report failure.
 */
#include "program_heap_tree.h"

#include <algorithm>

namespace qorven {
namespace {

// A fixed mix of the address: no random state, and sequential addresses
// still spread evenly.
uint32_t priority_of(uint64_t order) {
  uint64_t z = order;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

}  // namespace

// Recomputes a node's largest block; false if it did not change.
bool LargeFreeTree::pull(BlockId id) {
  LargeNode& node = nodes_[id];
  uint64_t largest = node.size;
  if (node.left != kNoBlock)
    largest = std::max(largest, nodes_[node.left].largest);
  if (node.right != kNoBlock)
    largest = std::max(largest, nodes_[node.right].largest);
  if (largest == node.largest)
    return false;
  node.largest = largest;
  return true;
}

// Climbs from `id` while the largest sizes change.
void LargeFreeTree::pull_upwards(BlockId id) {
  // A node's maximum depends only on its own size and its children's, so an unchanged node leaves
  // all its ancestors right.
  while (id != kNoBlock && pull(id))
    id = nodes_[id].parent;
}

BlockId& LargeFreeTree::link_to(BlockId id) {
  BlockId parent = nodes_[id].parent;
  if (parent == kNoBlock)
    return root_;
  return nodes_[parent].left == id ? nodes_[parent].left : nodes_[parent].right;
}

// Lifts `id` above its parent, keeping the order.
void LargeFreeTree::rotate_up(BlockId id) {
  BlockId parent = nodes_[id].parent;
  // Redirected first, while the parent still links to its own parent.
  link_to(parent) = id;
  BlockId moved;
  if (nodes_[parent].left == id) {
    moved = nodes_[id].right;
    nodes_[parent].left = moved;
    nodes_[id].right = parent;
  } else {
    moved = nodes_[id].left;
    nodes_[parent].right = moved;
    nodes_[id].left = parent;
  }
  if (moved != kNoBlock)
    nodes_[moved].parent = parent;
  nodes_[id].parent = nodes_[parent].parent;
  nodes_[parent].parent = id;
  // The old parent is now the child, so its maximum must be right before the new one above reads
  // it.
  pull(parent);
  pull(id);
}

BlockId LargeFreeTree::insert(uint64_t order, uint64_t size) {
  BlockId id = nodes_.create();
  uint32_t priority = priority_of(order);
  nodes_[id] = LargeNode{order, size, size, kNoBlock, kNoBlock, kNoBlock, priority};
  BlockId parent = kNoBlock;
  for (BlockId at = root_; at != kNoBlock;) {
    parent = at;
    at = order < nodes_[at].order ? nodes_[at].left : nodes_[at].right;
  }
  nodes_[id].parent = parent;
  if (parent == kNoBlock)
    root_ = id;
  else if (order < nodes_[parent].order)
    nodes_[parent].left = id;
  else
    nodes_[parent].right = id;
  while (nodes_[id].parent != kNoBlock && priority > nodes_[nodes_[id].parent].priority) {
    rotate_up(id);
  }
  // Rotations have already recomputed the nodes they touched; only the ancestors above remain.
  pull_upwards(nodes_[id].parent);
  return id;
}

void LargeFreeTree::erase(BlockId id) {
  while (nodes_[id].left != kNoBlock && nodes_[id].right != kNoBlock) {
    BlockId left = nodes_[id].left;
    BlockId right = nodes_[id].right;
    // Lifting the child of higher priority keeps the priorities of the two in order.
    rotate_up(nodes_[left].priority > nodes_[right].priority ? left : right);
  }
  BlockId child = nodes_[id].left != kNoBlock ? nodes_[id].left : nodes_[id].right;
  BlockId parent = nodes_[id].parent;
  link_to(id) = child;
  if (child != kNoBlock)
    nodes_[child].parent = parent;
  // The pool overwrites the left link to chain the record, so both neighbours were read before.
  nodes_.destroy(id);
  pull_upwards(parent);
}

void LargeFreeTree::move(BlockId id, uint64_t order, uint64_t size) {
  nodes_[id].order = order;
  nodes_[id].size = size;
  // If 8192 bytes shrink to 6000 above a child of 9008, the maximum stays 9008 and the climb ends
  // at once.
  pull_upwards(id);
}

FreeEntry LargeFreeTree::first_fit(uint64_t size) const {
  BlockId id = root_;
  if (id == kNoBlock || nodes_[id].largest < size)
    return kNoFreeEntry;
  // Every subtree entered has a large enough block. When neither the left side nor the node fits,
  // the right side must.
  while (true) {
    const LargeNode& node = nodes_[id];
    if (node.left != kNoBlock && nodes_[node.left].largest >= size)
      id = node.left;
    else if (node.size >= size)
      return FreeEntry{node.order, id};
    else
      id = node.right;
  }
}

FreeEntry LargeFreeTree::first() const {
  if (root_ == kNoBlock)
    return kNoFreeEntry;
  BlockId id = root_;
  while (nodes_[id].left != kNoBlock)
    id = nodes_[id].left;
  return FreeEntry{nodes_[id].order, id};
}

BlockId LargeFreeTree::find(uint64_t order) const {
  BlockId id = root_;
  while (id != kNoBlock && nodes_[id].order != order)
    id = order < nodes_[id].order ? nodes_[id].left : nodes_[id].right;
  return id;
}

// The first node from `from` on, found afresh after each erasure.
void LargeFreeTree::erase_orders(uint64_t from, uint64_t to) {
  for (;;) {
    BlockId found = kNoBlock;
    for (BlockId id = root_; id != kNoBlock;) {
      if (nodes_[id].order >= from) {
        // An earlier match can only lie to the left. With orders 10, 20 and 30, the range 15 to 30
        // erases 20, then finds 30 and stops.
        found = id;
        id = nodes_[id].left;
      } else {
        id = nodes_[id].right;
      }
    }
    if (found == kNoBlock || nodes_[found].order >= to)
      return;
    erase(found);
  }
}

void LargeFreeTree::release_all() {
  nodes_.release_all();
  root_ = kNoBlock;
}

}  // namespace qorven
