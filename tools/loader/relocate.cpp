/*
 * Computes a 64-bit value for each relocation entry and stores it in the mapped image. The value
 * comes from the image's own load address or, through symbol_address, from a symbol that may need
 * the resolver. This must happen before the image is protected. A refused entry throws at once,
 * leaving earlier ones applied.
 */
#include "relocate.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "load_error.h"

namespace tavix_load {
namespace {

std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

uint64_t symbol_address(const Image& image, const SymbolTable& symbols, uint64_t index,
                        const ImportResolver& resolve) {
  if (index == 0)
    throw LoadError("a symbol relocation names no symbol");
  const Elf64_Sym& symbol = symbols.symbol(index);
  // An absolute symbol's value is not an address in the image, so it gets no bias.
  if (symbol.st_shndx == SHN_ABS)
    return symbol.st_value;
  if (symbol.st_shndx != SHN_UNDEF)
    return image.address(symbol.st_value);
  std::string_view name = symbols.name(symbol);
  uint64_t address = resolve(name);
  // A weak import may stay unresolved: its address is 0, which the application can test.
  if (address == 0 && ELF64_ST_BIND(symbol.st_info) != STB_WEAK)
    throw LoadError("undefined symbol " + std::string(name) + ", which the host does not export");
  return address;
}

}  // namespace

void apply_relocations(const Image& image, std::span<const Elf64_Rela> relocations,
                       const SymbolTable& symbols, const ImportResolver& resolve) {
  for (const Elf64_Rela& relocation : relocations) {
    uint64_t type = ELF64_R_TYPE(relocation.r_info);
    // A negative addend wraps modulo 2^64, so adding the converted -8 still subtracts 8.
    uint64_t addend = static_cast<uint64_t>(relocation.r_addend);
    uint64_t value = 0;
    switch (type) {
      case R_X86_64_NONE:
        continue;
      case R_X86_64_RELATIVE:
        // With a bias of 0x7f0000000000, addend 0x1234 becomes 0x7f0000001234.
        value = image.address(addend);
        break;
      case R_X86_64_GLOB_DAT:
      case R_X86_64_JUMP_SLOT:
        value = symbol_address(image, symbols, ELF64_R_SYM(relocation.r_info), resolve);
        break;
      case R_X86_64_64:
        value = symbol_address(image, symbols, ELF64_R_SYM(relocation.r_info), resolve) + addend;
        break;
      default:
        throw LoadError("unsupported relocation type " + std::to_string(type) + " at " +
                        hex(relocation.r_offset));
    }
    // All eight bytes must be writable, not just the first.
    if (!image.writable(relocation.r_offset, sizeof value))
      throw LoadError("relocation at " + hex(relocation.r_offset) +
                      " lies outside the writable segments (a text relocation)");
    // memcpy because the target need not be aligned.
    std::memcpy(reinterpret_cast<void*>(image.address(relocation.r_offset)), &value, sizeof value);
  }
}

}  // namespace tavix_load
