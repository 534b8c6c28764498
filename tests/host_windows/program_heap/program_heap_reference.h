// The program heap as a plain walk over the block chains, exactly as the
// placement rules read: the oracle the indexed heap is checked against.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "program_heap.h"

namespace qorven::test {

class ReferenceHeap {
 public:
  ReferenceHeap(program_heap_allocate_pages allocate_pages,
                program_heap_release_pages release_pages)
      : allocate_pages_(allocate_pages), release_pages_(release_pages) {}

  void* alloc(uint64_t size);
  void* calloc(uint64_t count, uint64_t size);
  void* realloc(void* payload, uint64_t size);
  int free(void* payload);
  int cleanup();
  program_heap_block* find_block(const void* payload, std::size_t* region_index);

  const std::array<program_heap_region, kProgramHeapRegions>& regions() const { return regions_; }

 private:
  void* take(program_heap_block* block, uint64_t size);

  std::array<program_heap_region, kProgramHeapRegions> regions_{};
  program_heap_allocate_pages allocate_pages_;
  program_heap_release_pages release_pages_;
};

}  // namespace qorven::test
