#include "application.h"

#include <string>

#include "dynamic.h"
#include "symbols.h"

namespace tavix::elf {
namespace {

uint64_t find_entry(const Image& image, const SymbolTable& symbols) {
  const Symbol* entry = symbols.find(kEntryName);
  // An undefined symbol is an import of that name, not an export.
  if (entry == nullptr || entry->st_shndx == kSectionUndefined)
    throw LoadError(std::string("does not export ") + kEntryName);
  // st_value is still a file address here; address() turns it into a run-time one afterwards.
  if (symbol_type(*entry) != kTypeFunction || !image.executable(entry->st_value))
    throw LoadError(std::string(kEntryName) + " is not code in an executable segment");
  return image.address(entry->st_value);
}

}  // namespace

PreparedApplication prepare_application(const ElfFile& file, const ImageLayout& layout,
                                        uint8_t* memory, const ImportResolver& resolve) {
  Image image(file, layout, memory);
  DynamicInfo dynamic = read_dynamic(file, image);
  SymbolTable symbols(image, dynamic);
  PreparedApplication prepared{find_entry(image, symbols), image.protections()};
  // Relocations write into the image, so the caller applies the returned protections only after
  // this.
  apply_relocations(image, dynamic.relocations, symbols, resolve);
  apply_relocations(image, dynamic.plt_relocations, symbols, resolve);
  return prepared;
}

}  // namespace tavix::elf
