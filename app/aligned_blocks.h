// Blocks aligned beyond what the heap slots promise: a larger heap block
// with the aligned address inside it, found again by a table from that
// address to the heap block, which free and realloc consult first.
#ifndef TAVIX_APP_ALIGNED_BLOCKS_H
#define TAVIX_APP_ALIGNED_BLOCKS_H

#include <stddef.h>

namespace tavix::app {

// What the heap slots promise every block.
constexpr size_t kHeapAlignment = 16;

// `size` bytes at a multiple of `alignment` (a power of two above
// kHeapAlignment), or null when the heap or the table has no room.
void* aligned_block(size_t alignment, size_t size);

// Whether any aligned block is out, so that free need not look.
bool aligned_blocks_out();

// The length asked for when `block` is an aligned block, else false.
bool aligned_block_size(const void* block, size_t* size);

// Forgets the aligned block and returns the heap block it lies in; null when
// `block` is not one.
void* release_aligned_block(void* block);

}  // namespace tavix::app

#endif
