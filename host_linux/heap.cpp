// The heap slots: the system allocator, with every block it hands to the
// application registered, so that releasing anything else is refused with
// the slot's failure result instead of corrupting the allocator.
#include <cstdint>
#include <cstdlib>

#include "block_registry.h"
#include "host.h"

namespace qorven {
namespace {

uintptr_t address_of(const void* block) {
  return reinterpret_cast<uintptr_t>(block);
}

// The block, registered; null (with the block given back) when the registry
// has no room for it.
void* registered(void* block) {
  if (block == nullptr || block_registry_add(address_of(block)))
    return block;
  std::free(block);
  return nullptr;
}

TAVIX_CALL void* heap_alloc(uint64_t size) {
  return registered(std::malloc(size));
}

TAVIX_CALL void* heap_calloc(uint64_t count, uint64_t size) {
  return registered(std::calloc(count, size));
}

// The block is taken out of the registry first, so that a second release of
// it meanwhile is refused.
TAVIX_CALL void* heap_realloc(void* block, uint64_t size) {
  if (block == nullptr)
    return heap_alloc(size);
  if (!block_registry_remove(address_of(block)))
    return nullptr;
  // The system allocator frees the block for size 0; saying so keeps the
  // registry exact.
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  void* moved = std::realloc(block, size);
  if (moved == nullptr) {
    block_registry_add(address_of(block));  // its table exists: cannot fail
    return nullptr;
  }
  return registered(moved);
}

TAVIX_CALL int32_t heap_free(void* block) {
  if (block == nullptr)
    return 0;
  if (!block_registry_remove(address_of(block)))
    return -1;
  std::free(block);
  return 0;
}

}  // namespace

void heap_fill_table(tavix_api& api) {
  api.heap_alloc = heap_alloc;
  api.heap_calloc = heap_calloc;
  api.heap_realloc = heap_realloc;
  api.heap_free = heap_free;
}

}  // namespace qorven
