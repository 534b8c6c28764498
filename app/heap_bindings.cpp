// newlib's allocation functions on the host's heap slots.
#include <errno.h>
#include <reent.h>
#include <stdlib.h>

#include "runtime.h"

using tavix::app::Api;

extern "C" {

void* malloc(size_t size) {
  void* block = Api->heap_alloc(size != 0 ? size : 1);
  if (block == nullptr)
    errno = ENOMEM;
  return block;
}

void free(void* block) {
  if (block != nullptr && Api->heap_free(block) != 0)
    tavix::app::fail("C++ runtime: invalid free or heap release failure\n");
}

void* calloc(size_t count, size_t size) {
  void* block = Api->heap_calloc(count, size);
  if (block == nullptr && count != 0 && size != 0)
    errno = ENOMEM;
  return block;
}

void* realloc(void* block, size_t size) {
  void* moved = Api->heap_realloc(block, size);
  if (moved == nullptr && size != 0)
    errno = ENOMEM;
  return moved;
}

void* _malloc_r(struct _reent* context, size_t size) {
  void* block = malloc(size);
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
