// A value an application keeps in initialised data but does not export,
// read from the file's own symbol table (for tools that prepare a file
// before it runs).
#ifndef TAVIX_TOOLS_ELF_STATIC_SYMBOL_H
#define TAVIX_TOOLS_ELF_STATIC_SYMBOL_H

#include <cstdint>
#include <string_view>

#include "elf_file.h"

namespace tavix::elf {

// The 8 file bytes of the defined symbol `name`, as a little-endian u64.
// Throws LoadError when the file has no symbol table, lacks the symbol or
// keeps it outside its file bytes.
uint64_t read_static_u64(const ElfFile& file, std::string_view name);

}  // namespace tavix::elf

#endif
