// The program heap's pages on Windows: whole reservations of committed
// read-write memory, the last few given back kept for the next region.
#pragma once

#include <cstdint>

namespace qorven {

void* heap_pages_allocate(uint64_t pages);
// 0, or -1 after reporting that the system refused to release the pages.
int heap_pages_release(void* base, uint64_t pages);

}  // namespace qorven
