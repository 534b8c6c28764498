/*
 * Reserves the arena once, then commits and decommits ranges inside it.
 */
#include <windows.h>

#include "program_heap_address_space.h"

namespace qorven::test {

char* address_space_reserve(std::size_t bytes) {
  return static_cast<char*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS));
}

void address_space_release(char* start, std::size_t) {
  // MEM_RELEASE takes the reservation's start and a size of zero, and frees it whole.
  VirtualFree(start, 0, MEM_RELEASE);
}

bool address_space_commit(char* start, std::size_t bytes) {
  return VirtualAlloc(start, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void address_space_drop(char* start, std::size_t bytes) {
  VirtualFree(start, bytes, MEM_DECOMMIT);
}

}  // namespace qorven::test
