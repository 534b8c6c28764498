// An application file held in memory, its ELF header and program headers
// checked against the file's size before anything else uses them.
#ifndef TAVIX_TOOLS_ELF_ELF_FILE_H
#define TAVIX_TOOLS_ELF_ELF_FILE_H

#include <cstdint>
#include <span>
#include <vector>

#include "elf_format.h"

namespace tavix::elf {

struct ElfFile {
  std::span<const uint8_t> bytes;  // owned by the caller, alive while this is used
  FileHeader header;
  // Every program header; the PT_LOAD ones lie inside the file, in
  // ascending order, on pages of their own.
  std::vector<ProgramHeader> segments;
};

// Throws LoadError for anything but an x86_64 position-independent
// executable whose segments can be placed.
ElfFile check_elf_file(std::span<const uint8_t> bytes);

// Whether [offset, offset + size) lies inside a file of file_size bytes.
inline bool inside_file(uint64_t offset, uint64_t size, uint64_t file_size) {
  return offset <= file_size && size <= file_size - offset;
}

}  // namespace tavix::elf

#endif
