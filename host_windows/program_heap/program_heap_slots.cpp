// The table's heap slots on Windows: the application's allocations come from
// the program heap, never from the system library's allocator.
#include "program_heap.h"

namespace qorven {

program_heap ProgramHeap;

TAVIX_CALL void* api_heap_allocate(uint64_t size) {
  return program_heap_alloc(&ProgramHeap, size);
}

TAVIX_CALL void* api_heap_calloc(uint64_t count, uint64_t size) {
  return program_heap_calloc(&ProgramHeap, count, size);
}

TAVIX_CALL void* api_heap_reallocate(void* payload, uint64_t size) {
  return program_heap_realloc(&ProgramHeap, payload, size);
}

TAVIX_CALL int32_t api_heap_free(void* payload) {
  return program_heap_free(&ProgramHeap, payload);
}

}  // namespace qorven
