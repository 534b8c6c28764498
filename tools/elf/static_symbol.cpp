#include "static_symbol.h"

#include <cstring>
#include <string>
#include <vector>

#include "load_error.h"

namespace tavix::elf {
namespace {

std::vector<SectionHeader> section_headers(const ElfFile& file) {
  const FileHeader& header = file.header;
  uint64_t count = header.e_shnum;
  // A file without section headers yields an empty list, which read_static_u64 then reports as
  // having no symbol table.
  if (count == 0)
    return {};
  if (header.e_shentsize != sizeof(SectionHeader) ||
      !inside_file(header.e_shoff, count * sizeof(SectionHeader), file.bytes.size()))
    throw LoadError("section headers lie outside the file");
  std::vector<SectionHeader> sections(count);
  std::memcpy(sections.data(), file.bytes.data() + header.e_shoff, count * sizeof(SectionHeader));
  return sections;
}

// The file bytes of a section that has them.
std::span<const uint8_t> section_bytes(const ElfFile& file, const SectionHeader& section) {
  if (section.sh_type == kSectionNoBits ||
      !inside_file(section.sh_offset, section.sh_size, file.bytes.size()))
    throw LoadError("a symbol table section lies outside the file");
  return file.bytes.subspan(section.sh_offset, section.sh_size);
}

// The size test is strict to leave room for the terminator: with 10 string bytes and offset 4, a
// name may have at most 5 characters. Requiring the zero after it keeps a longer name with the
// same beginning from matching.
bool has_name(std::span<const uint8_t> strings, uint32_t offset, std::string_view name) {
  return offset < strings.size() && name.size() < strings.size() - offset &&
         std::memcmp(strings.data() + offset, name.data(), name.size()) == 0 &&
         strings[offset + name.size()] == 0;
}

uint64_t symbol_value(const ElfFile& file, const std::vector<SectionHeader>& sections,
                      const Symbol& symbol, std::string_view name) {
  std::string what(name);
  if (symbol.st_shndx == kSectionUndefined || symbol.st_shndx >= sections.size())
    throw LoadError(what + " is not defined in the file");
  const SectionHeader& home = sections[symbol.st_shndx];
  // All 8 bytes must lie in the home section. With sh_addr 0x4000 and sh_size 0x20, a symbol at
  // 0x4018 just fits, while one at 0x4019 has 7 bytes left and is refused.
  if (home.sh_type == kSectionNoBits || symbol.st_value < home.sh_addr ||
      symbol.st_value - home.sh_addr > home.sh_size ||
      home.sh_size - (symbol.st_value - home.sh_addr) < 8)
    throw LoadError(what + " has no 8 bytes in the file");
  std::span<const uint8_t> bytes = section_bytes(file, home);
  uint64_t value = 0;
  std::memcpy(&value, bytes.data() + (symbol.st_value - home.sh_addr), sizeof value);
  return value;
}

}  // namespace

uint64_t read_static_u64(const ElfFile& file, std::string_view name) {
  std::vector<SectionHeader> sections = section_headers(file);
  bool any_table = false;
  for (const SectionHeader& table : sections) {
    if (table.sh_type != kSectionSymbols)
      continue;
    any_table = true;
    if (table.sh_link >= sections.size())
      throw LoadError("a symbol table names no string table");
    std::span<const uint8_t> symbols = section_bytes(file, table);
    std::span<const uint8_t> strings = section_bytes(file, sections[table.sh_link]);
    // A partial entry at the end of the table is ignored.
    for (uint64_t at = 0; at + sizeof(Symbol) <= symbols.size(); at += sizeof(Symbol)) {
      Symbol symbol;
      std::memcpy(&symbol, symbols.data() + at, sizeof symbol);
      if (has_name(strings, symbol.st_name, name))
        return symbol_value(file, sections, symbol, name);
    }
  }
  if (!any_table)
    throw LoadError("has no symbol table (stripped?), so " + std::string(name) + " is unknown");
  throw LoadError("has no symbol " + std::string(name));
}

}  // namespace tavix::elf
