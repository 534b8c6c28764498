#include "relocate.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "load_error.h"

namespace tavix::elf {
namespace {

std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// A value that points into the image must point into what is mapped: a
// segment left out (its type changed, say) would otherwise fault later.
uint64_t mapped_address(const Image& image, uint64_t vaddr, const Relocation& relocation) {
  if (!image.maps(vaddr))
    throw LoadError("relocation at " + hex(relocation.r_offset) + " points to " + hex(vaddr) +
                    ", outside the loaded segments");
  return image.address(vaddr);
}

uint64_t symbol_address(const Image& image, const SymbolTable& symbols,
                        const Relocation& relocation, const ImportResolver& resolve) {
  const uint64_t index = relocation_symbol(relocation);
  if (index == 0)
    throw LoadError("a symbol relocation names no symbol");
  const Symbol& symbol = symbols.symbol(index);
  if (symbol.st_shndx == kSectionAbsolute)
    return symbol.st_value;
  if (symbol.st_shndx != kSectionUndefined)
    return mapped_address(image, symbol.st_value, relocation);
  std::string_view name = symbols.name(symbol);
  uint64_t address = resolve(name);
  if (address == 0 && symbol_bind(symbol) != kBindWeak)
    throw LoadError("undefined symbol " + std::string(name) + ", which the host does not export");
  return address;
}

}  // namespace

void apply_relocations(const Image& image, std::span<const Relocation> relocations,
                       const SymbolTable& symbols, const ImportResolver& resolve) {
  for (const Relocation& relocation : relocations) {
    uint64_t type = relocation_type(relocation);
    uint64_t addend = static_cast<uint64_t>(relocation.r_addend);
    uint64_t value = 0;
    switch (type) {
      case kRelocNone:
        continue;
      case kRelocRelative:
        value = mapped_address(image, addend, relocation);
        break;
      case kRelocGlobDat:
      case kRelocJumpSlot:
        value = symbol_address(image, symbols, relocation, resolve);
        break;
      case kReloc64:
        value = symbol_address(image, symbols, relocation, resolve) + addend;
        break;
      default:
        throw LoadError("unsupported relocation type " + std::to_string(type) + " at " +
                        hex(relocation.r_offset));
    }
    if (!image.writable(relocation.r_offset, sizeof value))
      throw LoadError("relocation at " + hex(relocation.r_offset) +
                      " lies outside the writable segments (a text relocation)");
    std::memcpy(reinterpret_cast<void*>(image.address(relocation.r_offset)), &value, sizeof value);
  }
}

}  // namespace tavix::elf
