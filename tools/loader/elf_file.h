// An application file read whole, its ELF header and program headers checked
// against the file before anything else uses them.
#ifndef TAVIX_TOOLS_LOADER_ELF_FILE_H
#define TAVIX_TOOLS_LOADER_ELF_FILE_H

#include <elf.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tavix_load {

struct ElfFile {
  std::vector<uint8_t> bytes;
  Elf64_Ehdr header;
  // Every program header; the PT_LOAD ones lie inside the file, in
  // ascending order, on pages of their own.
  std::vector<Elf64_Phdr> segments;
};

// Throws LoadError for anything but an x86_64 position-independent
// executable whose segments the loader can place.
ElfFile read_elf_file(const std::string& path);

}  // namespace tavix_load

#endif
