// What a fault report reads from an ELF file: the function an address lies
// in (from the symbol table, else the dynamic one), a section's place and
// the file offset of an address. The file is read in small pieces through
// the caller's function, into buffers on the stack: nothing is allocated.
#ifndef TAVIX_TOOLS_FAULT_ELF_SYMBOLS_H
#define TAVIX_TOOLS_FAULT_ELF_SYMBOLS_H

#include <cstdint>

#include "elf_format.h"

namespace tavix::fault {

// A file's bytes: `read` copies `size` bytes from `offset` to `out`, false
// when it cannot.
struct FileBytes {
  bool (*read)(const void* context, uint64_t offset, void* out, uint64_t size) = nullptr;
  const void* context = nullptr;

  bool available() const { return read != nullptr; }
  bool get(uint64_t offset, void* out, uint64_t size) const {
    return read != nullptr && read(context, offset, out, size);
  }
};

inline constexpr int kSymbolNameSize = 256;

struct SymbolMatch {
  char name[kSymbolNameSize] = {};  // as the file has it (mangled), cut to fit
  uint64_t offset = 0;              // from the symbol's start
};

// The function symbol that holds link-time `address`; false when none does.
bool find_symbol(const FileBytes& file, uint64_t address, SymbolMatch& match);

// The section called `name`; false when the file has none.
bool find_section(const FileBytes& file, const char* name, tavix::elf::SectionHeader& section);

// The file offset of a link-time address inside a loaded segment, else the
// address itself.
uint64_t file_offset(const FileBytes& file, uint64_t address);

}  // namespace tavix::fault

#endif
