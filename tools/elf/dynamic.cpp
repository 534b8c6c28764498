#include "dynamic.h"

#include <cstring>
#include <string>
#include <vector>

#include "load_error.h"

namespace tavix::elf {
namespace {

// Compared as a whole name, so libqorven.so.1 would be refused.
constexpr const char* kHostLibrary = "libqorven.so";

// Returns the entries before the DT_NULL that ends them. Only whole entries within the segment's
// file bytes are searched, so a missing end is an error rather than a read past the section. The
// first PT_DYNAMIC segment decides.
std::span<const DynamicEntry> dynamic_entries(const ElfFile& file, const Image& image) {
  for (const ProgramHeader& segment : file.segments) {
    if (segment.p_type != kSegmentDynamic)
      continue;
    uint64_t count = segment.p_filesz / sizeof(DynamicEntry);
    const DynamicEntry* entries =
        image.in_file<const DynamicEntry>(segment.p_vaddr, count, "dynamic section");
    for (uint64_t index = 0; index < count; ++index)
      if (entries[index].d_tag == kTagNull)
        return {entries, index};
    throw LoadError("dynamic section has no end");
  }
  throw LoadError("no dynamic section");
}

// Every entry the loader reads, by tag; those it cannot honour refuse the file.
struct RawDynamic {
  // The entry size and PLT kind start at the accepted values, so a file without those tags passes
  // while one that states something else is refused.
  uint64_t rela = 0, rela_size = 0, rela_entry = sizeof(Relocation);
  uint64_t jmprel = 0, plt_size = 0, plt_kind = kTagRela;
  uint64_t flags = 0, flags_1 = 0;
  DynamicInfo info;
  // Offsets into the string table, kept as numbers because the table's address may come later in
  // the section.
  std::vector<uint64_t> needed;
};

// A repeated table address or size replaces the earlier one, while needed libraries add up.
void take_entry(const DynamicEntry& entry, RawDynamic& raw) {
  uint64_t value = entry.d_val;
  switch (entry.d_tag) {
    case kTagRela:
      raw.rela = value;
      break;
    case kTagRelaSize:
      raw.rela_size = value;
      break;
    case kTagRelaEntry:
      raw.rela_entry = value;
      break;
    case kTagJmpRel:
      raw.jmprel = value;
      break;
    case kTagPltRelSize:
      raw.plt_size = value;
      break;
    case kTagPltRel:
      raw.plt_kind = value;
      break;
    case kTagFlags:
      raw.flags = value;
      break;
    case kTagFlags1:
      raw.flags_1 = value;
      break;
    case kTagSymbols:
      raw.info.symbols = value;
      break;
    case kTagStrings:
      raw.info.strings = value;
      break;
    case kTagStringsSize:
      raw.info.strings_size = value;
      break;
    case kTagGnuHash:
      raw.info.gnu_hash = value;
      break;
    case kTagNeeded:
      raw.needed.push_back(value);
      break;
    case kTagTextRel:
      raw.flags |= kFlagsTextRel;
      break;
    // Passing over these would leave some addresses in the image unrelocated, so the file is
    // refused.
    case kTagRel:
    case kTagRelr:
      throw LoadError("has REL or RELR relocations; only RELA is supported");
    // The symbol table is an array of 24-byte entries; with another stride each symbol after the
    // first would be read from the wrong place.
    case kTagSymbolEntry:
      if (value != sizeof(Symbol))
        throw LoadError("symbol entries of " + std::to_string(value) + " bytes");
      break;
    default:
      break;
  }
}

std::span<const Relocation> relocation_table(const Image& image, uint64_t vaddr, uint64_t size,
                                             const char* what) {
  // An absent table has size 0 and address 0, so the size is tested before the address is looked
  // up.
  if (size == 0)
    return {};
  // For example, 50 bytes hold two entries of 24 and leave 2 over, which is refused.
  if (size % sizeof(Relocation) != 0)
    throw LoadError(std::string(what) + " has a partial entry");
  uint64_t count = size / sizeof(Relocation);
  return {image.in_file<const Relocation>(vaddr, count, what), count};
}

void check_needed(const Image& image, const RawDynamic& raw) {
  const char* strings =
      image.in_file<const char>(raw.info.strings, raw.info.strings_size, "string table");
  for (uint64_t offset : raw.needed) {
    // The offset test keeps the subtraction from wrapping, and memchr proves that the name ends
    // inside the table before strcmp and the message read it as a C string.
    if (offset >= raw.info.strings_size ||
        std::memchr(strings + offset, '\0', raw.info.strings_size - offset) == nullptr)
      throw LoadError("needed library name lies outside the string table");
    if (std::strcmp(strings + offset, kHostLibrary) != 0)
      throw LoadError(std::string("needs ") + (strings + offset) + "; only " + kHostLibrary +
                      " is provided");
  }
}

}  // namespace

DynamicInfo read_dynamic(const ElfFile& file, const Image& image) {
  RawDynamic raw;
  for (const DynamicEntry& entry : dynamic_entries(file, image))
    take_entry(entry, raw);
  // Shared libraries have the same ELF type as position-independent executables; this flag tells
  // them apart.
  if (!(raw.flags_1 & kFlags1Pie))
    throw LoadError("not a position-independent executable (no PIE flag)");
  if (raw.flags & kFlagsTextRel)
    throw LoadError("has text relocations, which the loader refuses");
  if (raw.rela_entry != sizeof(Relocation) || raw.plt_kind != kTagRela)
    throw LoadError("relocation entries are not RELA");
  // Zero means the tag was absent, as these fields start at 0.
  if (raw.info.symbols == 0 || raw.info.strings == 0)
    throw LoadError("no dynamic symbol or string table");
  if (raw.info.gnu_hash == 0)
    throw LoadError("no GNU hash table");
  check_needed(image, raw);
  raw.info.relocations = relocation_table(image, raw.rela, raw.rela_size, "relocation table");
  raw.info.plt_relocations =
      relocation_table(image, raw.jmprel, raw.plt_size, "PLT relocation table");
  return raw.info;
}

}  // namespace tavix::elf
