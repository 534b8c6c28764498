// From a checked application file to an image ready to run, the same on
// every host: only reserving the memory and applying the page protections
// are the host's own.
#ifndef TAVIX_TOOLS_ELF_APPLICATION_H
#define TAVIX_TOOLS_ELF_APPLICATION_H

#include <cstdint>
#include <vector>

#include "elf_file.h"
#include "image.h"
#include "relocate.h"

namespace tavix::elf {

inline constexpr const char* kEntryName = "tavix_elf_entry";

struct PreparedApplication {
  uint64_t entry = 0;  // run-time address of tavix_elf_entry
  std::vector<PageProtection> protections;
};

// Lays the file out in memory (layout.size() zeroed bytes on a page
// boundary), checks its dynamic section, finds the entry and applies the
// relocations, imports bound through resolve. Throws LoadError.
PreparedApplication prepare_application(const ElfFile& file, const ImageLayout& layout,
                                        uint8_t* memory, const ImportResolver& resolve);

}  // namespace tavix::elf

#endif
