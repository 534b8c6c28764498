// newlib's allocation functions on the host's heap slots.
#include <errno.h>
#include <reent.h>
#include <stdlib.h>

#include <string.h>

#include "aligned_blocks.h"
#include "runtime.h"

using tavix::app::aligned_blocks_out;
using tavix::app::Api;

extern "C" {

void* malloc(size_t size) {
  // A request for no bytes asks for one, so a null result here means failure and not an empty
  // block.
  void* block = Api->heap_alloc(size != 0 ? size : 1);
  if (block == nullptr)
    errno = ENOMEM;
  return block;
}

void free(void* block) {
  if (block == nullptr)
    return;
  // A block from aligned_block lies inside a larger heap block, and the heap must be given that
  // outer block. A null answer leaves the pointer as it came. The lookup is skipped while no
  // aligned block is out.
  if (aligned_blocks_out()) {
    void* heap_block = tavix::app::release_aligned_block(block);
    if (heap_block != nullptr)
      block = heap_block;
  }
  if (Api->heap_free(block) != 0)
    tavix::app::fail("C++ runtime: invalid free or heap release failure\n");
}

void* calloc(size_t count, size_t size) {
  void* block = Api->heap_calloc(count, size);
  if (block == nullptr && count != 0 && size != 0)
    errno = ENOMEM;
  return block;
}

// An aligned block moves to an ordinary one (realloc keeps no alignment).
void* realloc_aligned(void* block, size_t old_size, size_t size) {
  // With a null block this is a plain allocation. If it fails, the old block stays valid and
  // untouched, as realloc promises.
  void* moved = Api->heap_realloc(nullptr, size);
  if (moved == nullptr && size != 0)
    return nullptr;
  // Only the bytes both blocks have are copied: from 100 bytes to 40 it is 40, from 40 to 100 it
  // is 40 too.
  if (moved != nullptr)
    memcpy(moved, block, old_size < size ? old_size : size);
  // This goes through free, not heap_free, because block is still an aligned address. Size 0 also
  // gets here, so the old block is released.
  free(block);
  return moved;
}

void* realloc(void* block, size_t size) {
  size_t old_size = 0;
  if (block != nullptr && aligned_blocks_out() &&
      tavix::app::aligned_block_size(block, &old_size)) {
    void* moved = realloc_aligned(block, old_size, size);
    if (moved == nullptr && size != 0)
      errno = ENOMEM;
    return moved;
  }
  void* moved = Api->heap_realloc(block, size);
  // Null for size 0 is not a failure, so errno is left alone.
  if (moved == nullptr && size != 0)
    errno = ENOMEM;
  return moved;
}

void* _malloc_r(struct _reent* context, size_t size) {
  void* block = malloc(size);
  // The reentrant forms also report in the context they were handed, which is where their newlib
  // callers look.
  if (block == nullptr)
    context->_errno = ENOMEM;
  return block;
}

void _free_r(struct _reent*, void* block) {
  free(block);
}

void* _calloc_r(struct _reent* context, size_t count, size_t size) {
  void* block = calloc(count, size);
  if (block == nullptr && count != 0 && size != 0)
    context->_errno = ENOMEM;
  return block;
}

void* _realloc_r(struct _reent* context, void* block, size_t size) {
  void* moved = realloc(block, size);
  if (moved == nullptr && size != 0)
    context->_errno = ENOMEM;
  return moved;
}

}  // extern "C"
