// Applies the application's relocations to its image.
#ifndef TAVIX_TOOLS_ELF_RELOCATE_H
#define TAVIX_TOOLS_ELF_RELOCATE_H

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "image.h"
#include "symbols.h"

namespace tavix::elf {

// The address of an import, or 0 when nothing provides it.
using ImportResolver = std::function<uint64_t(std::string_view name)>;

// Handles R_X86_64_RELATIVE, GLOB_DAT, JUMP_SLOT and 64 (what ld emits for
// an application); every target must lie in a writable segment.
void apply_relocations(const Image& image, std::span<const Relocation> relocations,
                       const SymbolTable& symbols, const ImportResolver& resolve);

}  // namespace tavix::elf

#endif
