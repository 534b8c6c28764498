/*
 * Turns the image's dynamic section into the DynamicInfo that symbol lookup and relocation work
 * from. read_dynamic finds the entries up to DT_NULL, gathers the ones it uses into a RawDynamic,
 * then checks the result and makes spans of the two relocation tables. The addresses in the
 * entries are link-time ones and go through Image::at, which refuses ranges outside the image. The
 * spans point into the image's memory, so they are valid only as long as it is.
 */
#include "dynamic.h"

#include <cstring>
#include <string>
#include <vector>

#include "load_error.h"

namespace tavix_load {
namespace {

constexpr const char* kHostLibrary = "libqorven.so";

std::span<const Elf64_Dyn> dynamic_entries(const ElfFile& file, const Image& image) {
  for (const Elf64_Phdr& segment : file.segments) {
    if (segment.p_type != PT_DYNAMIC)
      continue;
    // The count comes from the segment's size, so the search for DT_NULL stays within the segment
    // even if the terminator is absent. The span returned leaves the terminator out.
    uint64_t count = segment.p_memsz / sizeof(Elf64_Dyn);
    const Elf64_Dyn* entries = image.at<const Elf64_Dyn>(segment.p_vaddr, count, "dynamic section");
    for (uint64_t index = 0; index < count; ++index)
      if (entries[index].d_tag == DT_NULL)
        return {entries, index};
    throw LoadError("dynamic section has no end");
  }
  throw LoadError("no dynamic section");
}

// Every entry the loader reads, by tag; those it cannot honour refuse the file.
struct RawDynamic {
  // The entry size and PLT kind start at the accepted values, so a file that has no relocations
  // and omits these tags still passes the checks in read_dynamic.
  uint64_t rela = 0, rela_size = 0, rela_entry = sizeof(Elf64_Rela);
  uint64_t jmprel = 0, plt_size = 0, plt_kind = DT_RELA;
  uint64_t flags = 0, flags_1 = 0;
  DynamicInfo info;
  std::vector<uint64_t> needed;
};

void take_entry(const Elf64_Dyn& entry, RawDynamic& raw) {
  uint64_t value = entry.d_un.d_val;
  switch (entry.d_tag) {
    case DT_RELA:
      raw.rela = value;
      break;
    case DT_RELASZ:
      raw.rela_size = value;
      break;
    case DT_RELAENT:
      raw.rela_entry = value;
      break;
    case DT_JMPREL:
      raw.jmprel = value;
      break;
    case DT_PLTRELSZ:
      raw.plt_size = value;
      break;
    case DT_PLTREL:
      raw.plt_kind = value;
      break;
    case DT_FLAGS:
      raw.flags = value;
      break;
    case DT_FLAGS_1:
      raw.flags_1 = value;
      break;
    case DT_SYMTAB:
      raw.info.symbols = value;
      break;
    case DT_STRTAB:
      raw.info.strings = value;
      break;
    case DT_STRSZ:
      raw.info.strings_size = value;
      break;
    case DT_GNU_HASH:
      raw.info.gnu_hash = value;
      break;
    case DT_NEEDED:
      // Only an offset into the string table, whose own entry may come later, so check_needed
      // resolves it once every entry has been read.
      raw.needed.push_back(value);
      break;
    case DT_TEXTREL:
      raw.flags |= DF_TEXTREL;
      break;
    // Refused instead of skipped: an application whose relocations were left unapplied would run
    // with wrong addresses.
    case DT_REL:
    case DT_RELR:
      throw LoadError("has REL or RELR relocations; only RELA is supported");
    case DT_SYMENT:
      // SymbolTable steps through the symbols by the size of the structure, so any other entry
      // size would misread them.
      if (value != sizeof(Elf64_Sym))
        throw LoadError("symbol entries of " + std::to_string(value) + " bytes");
      break;
    default:
      break;
  }
}

std::span<const Elf64_Rela> relocation_table(const Image& image, uint64_t vaddr, uint64_t size,
                                             const char* what) {
  // An absent table has size 0, and its address is then not looked at.
  if (size == 0)
    return {};
  // An entry is 24 bytes: a size of 72 gives 3 entries, while 60 is refused.
  if (size % sizeof(Elf64_Rela) != 0)
    throw LoadError(std::string(what) + " has a partial entry");
  uint64_t count = size / sizeof(Elf64_Rela);
  return {image.at<const Elf64_Rela>(vaddr, count, what), count};
}

void check_needed(const Image& image, const RawDynamic& raw) {
  const char* strings =
      image.at<const char>(raw.info.strings, raw.info.strings_size, "string table");
  for (uint64_t offset : raw.needed) {
    // A terminator must be found inside the table before strcmp and the error message may read the
    // name as a C string.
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
  for (const Elf64_Dyn& entry : dynamic_entries(file, image))
    take_entry(entry, raw);
  if (!(raw.flags_1 & DF_1_PIE))
    throw LoadError("not a position-independent executable (no PIE flag)");
  if (raw.flags & DF_TEXTREL)
    throw LoadError("has text relocations, which the loader refuses");
  if (raw.rela_entry != sizeof(Elf64_Rela) || raw.plt_kind != DT_RELA)
    throw LoadError("relocation entries are not RELA");
  // Zero means that the tag was absent, since these fields are filled only from entries. This must
  // precede check_needed, which reads the string table.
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

}  // namespace tavix_load
