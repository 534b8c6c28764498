// What the application's dynamic section says, checked.
#ifndef TAVIX_TOOLS_ELF_DYNAMIC_H
#define TAVIX_TOOLS_ELF_DYNAMIC_H

#include <cstdint>
#include <span>

#include "elf_file.h"
#include "image.h"

namespace tavix::elf {

struct DynamicInfo {
  std::span<const Relocation> relocations;      // DT_RELA
  std::span<const Relocation> plt_relocations;  // DT_JMPREL
  uint64_t symbols = 0;                         // DT_SYMTAB
  uint64_t strings = 0;                         // DT_STRTAB
  uint64_t strings_size = 0;                    // DT_STRSZ
  uint64_t gnu_hash = 0;                        // DT_GNU_HASH
};

// Reads and checks the dynamic section: a PIE with RELA relocations, a GNU
// hash table, no text relocations, needing nothing but libqorven.so. Every
// table it names must lie in the file's bytes.
DynamicInfo read_dynamic(const ElfFile& file, const Image& image);

}  // namespace tavix::elf

#endif
