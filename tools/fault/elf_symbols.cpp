#include "elf_symbols.h"

#include <cstring>

namespace tavix::fault {
namespace {

using tavix::elf::FileHeader;
using tavix::elf::ProgramHeader;
using tavix::elf::SectionHeader;
using tavix::elf::Symbol;

constexpr uint32_t kSectionDynamicSymbols = 11;
constexpr int kSymbolsPerRead = 32;

bool read_header(const FileBytes& file, FileHeader& header) {
  return file.get(0, &header, sizeof header) &&
         std::memcmp(header.e_ident, tavix::elf::kMagic, 4) == 0 &&
         header.e_shentsize == sizeof(SectionHeader) && header.e_phentsize == sizeof(ProgramHeader);
}

bool read_section(const FileBytes& file, const FileHeader& header, uint64_t index,
                  SectionHeader& section) {
  return index < header.e_shnum &&
         file.get(header.e_shoff + index * sizeof(SectionHeader), &section, sizeof section);
}

// The best candidate so far: the highest start at or below the address,
// preferring a symbol whose size covers it.
struct Candidate {
  bool found = false;
  bool covers = false;
  uint64_t start = 0;
  uint32_t name = 0;
};

bool is_code_symbol(const Symbol& symbol) {
  uint8_t type = tavix::elf::symbol_type(symbol);
  return symbol.st_shndx != tavix::elf::kSectionUndefined &&
         symbol.st_shndx != tavix::elf::kSectionAbsolute &&
         (type == tavix::elf::kTypeFunction || type == 0) && symbol.st_name != 0;
}

void consider(const Symbol& symbol, uint64_t address, Candidate& best) {
  if (!is_code_symbol(symbol) || symbol.st_value > address)
    return;
  bool covers = symbol.st_size != 0 && address - symbol.st_value < symbol.st_size;
  if (symbol.st_size != 0 && !covers)
    return;
  if (best.found && (best.covers && !covers))
    return;
  if (best.found && best.covers == covers && symbol.st_value <= best.start)
    return;
  best = Candidate{true, covers, symbol.st_value, symbol.st_name};
}

void scan_table(const FileBytes& file, const SectionHeader& table, uint64_t address,
                Candidate& best) {
  Symbol symbols[kSymbolsPerRead];
  uint64_t count = table.sh_size / sizeof(Symbol);
  for (uint64_t first = 0; first < count; first += kSymbolsPerRead) {
    uint64_t batch = count - first < kSymbolsPerRead ? count - first : kSymbolsPerRead;
    if (!file.get(table.sh_offset + first * sizeof(Symbol), symbols, batch * sizeof(Symbol)))
      return;
    for (uint64_t index = 0; index < batch; ++index)
      consider(symbols[index], address, best);
  }
}

void read_name(const FileBytes& file, const SectionHeader& strings, uint32_t offset, char* name) {
  name[0] = 0;
  if (offset >= strings.sh_size)
    return;
  uint64_t size = strings.sh_size - offset;
  if (size > kSymbolNameSize - 1)
    size = kSymbolNameSize - 1;
  if (!file.get(strings.sh_offset + offset, name, size))
    return;
  name[size] = 0;
}

bool search_tables(const FileBytes& file, const FileHeader& header, uint32_t type, uint64_t address,
                   SymbolMatch& match) {
  for (uint64_t index = 0; index < header.e_shnum; ++index) {
    SectionHeader table, strings;
    if (!read_section(file, header, index, table) || table.sh_type != type ||
        !read_section(file, header, table.sh_link, strings))
      continue;
    Candidate best;
    scan_table(file, table, address, best);
    if (!best.found)
      continue;
    read_name(file, strings, best.name, match.name);
    match.offset = address - best.start;
    return match.name[0] != 0;
  }
  return false;
}

}  // namespace

bool find_symbol(const FileBytes& file, uint64_t address, SymbolMatch& match) {
  FileHeader header;
  if (!read_header(file, header))
    return false;
  return search_tables(file, header, tavix::elf::kSectionSymbols, address, match) ||
         search_tables(file, header, kSectionDynamicSymbols, address, match);
}

bool find_section(const FileBytes& file, const char* name, SectionHeader& section) {
  FileHeader header;
  SectionHeader names;
  if (!read_header(file, header) || !read_section(file, header, header.e_shstrndx, names))
    return false;
  uint64_t length = std::strlen(name);
  for (uint64_t index = 0; index < header.e_shnum; ++index) {
    char found[64];
    if (!read_section(file, header, index, section) || section.sh_name >= names.sh_size ||
        length + 1 > sizeof found || names.sh_size - section.sh_name < length + 1 ||
        !file.get(names.sh_offset + section.sh_name, found, length + 1))
      continue;
    if (std::memcmp(found, name, length + 1) == 0)
      return true;
  }
  return false;
}

uint64_t file_offset(const FileBytes& file, uint64_t address) {
  FileHeader header;
  if (!read_header(file, header))
    return address;
  for (uint64_t index = 0; index < header.e_phnum; ++index) {
    ProgramHeader segment;
    if (!file.get(header.e_phoff + index * sizeof segment, &segment, sizeof segment))
      break;
    if (segment.p_type == tavix::elf::kSegmentLoad && address >= segment.p_vaddr &&
        address - segment.p_vaddr < segment.p_filesz)
      return address - segment.p_vaddr + segment.p_offset;
  }
  return address;
}

}  // namespace tavix::fault
