/*
 * Maps the arena without access, then opens and closes ranges of it by changing their protection.
 */
#include <sys/mman.h>

#include "program_heap_address_space.h"

namespace qorven::test {

char* address_space_reserve(std::size_t bytes) {
  void* memory =
      mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // mmap reports failure as MAP_FAILED, not as null.
  return memory == MAP_FAILED ? nullptr : static_cast<char*>(memory);
}

void address_space_release(char* start, std::size_t bytes) {
  munmap(start, bytes);
}

bool address_space_commit(char* start, std::size_t bytes) {
  return mprotect(start, bytes, PROT_READ | PROT_WRITE) == 0;
}

void address_space_drop(char* start, std::size_t bytes) {
  // Discarding the private anonymous pages makes them read zero later.
  madvise(start, bytes, MADV_DONTNEED);
  mprotect(start, bytes, PROT_NONE);
}

}  // namespace qorven::test
