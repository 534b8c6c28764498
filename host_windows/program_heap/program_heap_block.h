// The 32-byte header at the start of every block of the program heap; the
// payload follows it. The headers hold each block's size, links and state;
// the index beside the regions knows only where blocks are.
#pragma once

#include <cstdint>

#include "program_heap_place.h"

namespace qorven {

inline constexpr uint32_t kProgramHeapTag = 0x48454150;

struct program_heap_block {
  uint64_t size;
  program_heap_block* next;
  program_heap_block* prev;
  uint32_t tag;
  uint32_t in_use;
};
static_assert(sizeof(program_heap_block) == kBlockHeaderBytes);

inline program_heap_block* block_at(uint64_t header) {
  return reinterpret_cast<program_heap_block*>(header);
}

inline uint64_t address_of(const void* pointer) {
  return reinterpret_cast<uint64_t>(pointer);
}

}  // namespace qorven
