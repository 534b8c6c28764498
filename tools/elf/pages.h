// Page arithmetic for placing segments. Both hosts run x86_64 with 4 KiB
// pages; addresses are checked to lie far below the top of the address
// space before they are rounded.
#ifndef TAVIX_TOOLS_ELF_PAGES_H
#define TAVIX_TOOLS_ELF_PAGES_H

#include <cstdint>

namespace tavix::elf {

inline constexpr uint64_t kPageSize = 4096;

inline constexpr uint64_t page_floor(uint64_t address) {
  return address & ~(kPageSize - 1);
}
inline constexpr uint64_t page_ceil(uint64_t address) {
  return page_floor(address + kPageSize - 1);
}

}  // namespace tavix::elf

#endif
