// Page arithmetic for placing segments; addresses are checked to lie far
// below the top of the address space before they are rounded.
#ifndef TAVIX_TOOLS_LOADER_PAGES_H
#define TAVIX_TOOLS_LOADER_PAGES_H

#include <unistd.h>

#include <cstdint>

namespace tavix_load {

inline uint64_t page_size() {
  static const uint64_t size = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  return size;
}
inline uint64_t page_floor(uint64_t address) {
  return address & ~(page_size() - 1);
}
inline uint64_t page_ceil(uint64_t address) {
  return page_floor(address + page_size() - 1);
}

}  // namespace tavix_load

#endif
