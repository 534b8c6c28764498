// The Windows host's program heap: page regions carved into blocks with a
// 32-byte header, placed first fit (regions in index order, blocks in address
// order). The heap never calls the system; pages come from two callbacks.
#pragma once

#include <tavix/tavix.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "program_heap_block.h"
#include "program_heap_index.h"

namespace qorven {

inline constexpr uint64_t kProgramHeapPageSize = 4096;
// The largest request whose block, header and page rounding stay inside 64 bits.
inline constexpr uint64_t kProgramHeapLargest = 18446744073709547473ull;

using program_heap_allocate_pages = void* (*)(uint64_t pages);
using program_heap_release_pages = int (*)(void* base, uint64_t pages);

struct program_heap_region {
  uint64_t base;  // 0: empty entry
  uint64_t pages;
};

struct program_heap {
  std::array<program_heap_region, kProgramHeapRegions> regions{};
  program_heap_allocate_pages allocate_pages = nullptr;
  program_heap_release_pages release_pages = nullptr;
  // Host-side placement index over the regions' blocks; never stored in them.
  ProgramHeapIndex index;
};

// The heap served to the application through the table.
extern program_heap ProgramHeap;

void program_heap_init(program_heap* heap, program_heap_allocate_pages allocate_pages,
                       program_heap_release_pages release_pages);
void* program_heap_alloc(program_heap* heap, uint64_t size);
void* program_heap_calloc(program_heap* heap, uint64_t count, uint64_t size);
void* program_heap_realloc(program_heap* heap, void* payload, uint64_t size);
int program_heap_free(program_heap* heap, void* payload);
int program_heap_cleanup(program_heap* heap);
// The header of the block whose payload starts at `payload`, or null.
program_heap_block* find_block(program_heap* heap, const void* payload,
                               std::size_t* region_index = nullptr);

// The table's heap slots, forwarding to ProgramHeap.
TAVIX_CALL void* api_heap_allocate(uint64_t size);
TAVIX_CALL void* api_heap_calloc(uint64_t count, uint64_t size);
TAVIX_CALL void* api_heap_reallocate(void* payload, uint64_t size);
TAVIX_CALL int32_t api_heap_free(void* payload);

}  // namespace qorven
