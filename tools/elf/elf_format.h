// The parts of the ELF64 format an application file uses, spelled out here
// because the Windows tool chain has no <elf.h>. Field names follow the
// format's own; only x86_64 little-endian files are read.
#ifndef TAVIX_TOOLS_ELF_ELF_FORMAT_H
#define TAVIX_TOOLS_ELF_ELF_FORMAT_H

#include <cstdint>

namespace tavix::elf {

// Copied straight from the start of the file, so the order and width of the fields are the format
// itself and must not change.
struct FileHeader {
  uint8_t e_ident[16];
  uint16_t e_type;
  uint16_t e_machine;
  uint32_t e_version;
  // Not where an application starts here: prepare_application uses the exported tavix_elf_entry
  // instead.
  uint64_t e_entry;
  uint64_t e_phoff;
  uint64_t e_shoff;
  uint32_t e_flags;
  uint16_t e_ehsize;
  uint16_t e_phentsize;
  uint16_t e_phnum;
  uint16_t e_shentsize;
  uint16_t e_shnum;
  uint16_t e_shstrndx;
};

// Maps p_filesz bytes at p_offset in the file to p_vaddr in memory; the rest, up to p_memsz, is
// zero.
struct ProgramHeader {
  uint32_t p_type;
  uint32_t p_flags;
  uint64_t p_offset;
  // A file address; the image adds its bias to get the run-time one.
  uint64_t p_vaddr;
  uint64_t p_paddr;
  uint64_t p_filesz;
  uint64_t p_memsz;
  uint64_t p_align;
};

struct SectionHeader {
  uint32_t sh_name;
  uint32_t sh_type;
  uint64_t sh_flags;
  uint64_t sh_addr;
  uint64_t sh_offset;
  uint64_t sh_size;
  uint32_t sh_link;
  uint32_t sh_info;
  uint64_t sh_addralign;
  uint64_t sh_entsize;
};

// The tag decides whether d_val is a number, a set of flags, a string offset or a file address.
struct DynamicEntry {
  int64_t d_tag;
  uint64_t d_val;
};

// r_info packs two values: 0x0000000500000007 is type 7, a jump slot, for symbol 5.
struct Relocation {
  uint64_t r_offset;
  uint64_t r_info;
  int64_t r_addend;
};

// st_name is an offset into the string table, and st_info holds binding and type in its two
// halves.
struct Symbol {
  uint32_t st_name;
  uint8_t st_info;
  uint8_t st_other;
  uint16_t st_shndx;
  uint64_t st_value;
  uint64_t st_size;
};

// File bytes are read directly as these structures, so padding or a field of another width would
// shift what follows it.
static_assert(sizeof(FileHeader) == 64 && sizeof(ProgramHeader) == 56 &&
              sizeof(SectionHeader) == 64 && sizeof(DynamicEntry) == 16 &&
              sizeof(Relocation) == 24 && sizeof(Symbol) == 24);

// Identification.
inline constexpr uint8_t kMagic[4] = {0x7F, 'E', 'L', 'F'};
// Positions in e_ident, not values.
inline constexpr int kIdentClass = 4, kIdentData = 5, kIdentVersion = 6;
inline constexpr uint8_t kClass64 = 2, kDataLittleEndian = 1, kVersionCurrent = 1;
inline constexpr uint16_t kTypeDynamic = 3, kMachineX86_64 = 62;
inline constexpr uint16_t kExtendedCount = 0xFFFF;

// Program header types and flags.
inline constexpr uint32_t kSegmentLoad = 1, kSegmentDynamic = 2, kSegmentTls = 7;
// Marks data that is written during relocation and read-only afterwards.
inline constexpr uint32_t kSegmentRelro = 0x6474E552;
// Bits that combine: 5 is read and execute, 6 read and write.
inline constexpr uint32_t kFlagExecute = 1, kFlagWrite = 2, kFlagRead = 4;

// Section types.
inline constexpr uint32_t kSectionSymbols = 2, kSectionNoBits = 8;

// Dynamic tags.
inline constexpr int64_t kTagNull = 0, kTagNeeded = 1, kTagPltRelSize = 2, kTagStrings = 5,
                         kTagSymbols = 6, kTagRela = 7, kTagRelaSize = 8, kTagRelaEntry = 9,
                         kTagStringsSize = 10, kTagSymbolEntry = 11, kTagRel = 17, kTagPltRel = 20,
                         kTagTextRel = 22, kTagJmpRel = 23, kTagFlags = 30, kTagRelr = 36,
                         kTagGnuHash = 0x6FFFFEF5, kTagFlags1 = 0x6FFFFFFB;
// The first is a bit of the DT_FLAGS value, the second of DT_FLAGS_1; they are separate words.
inline constexpr uint64_t kFlagsTextRel = 0x4, kFlags1Pie = 0x08000000;

// Symbols.
inline constexpr uint16_t kSectionUndefined = 0, kSectionAbsolute = 0xFFF1;
inline constexpr uint8_t kBindWeak = 2, kTypeFunction = 2;
// The upper four bits: an st_info of 0x22 gives 2, weak, and symbol_type gives 2, function, from
// the lower four.
inline uint8_t symbol_bind(const Symbol& symbol) {
  return symbol.st_info >> 4;
}
inline uint8_t symbol_type(const Symbol& symbol) {
  return symbol.st_info & 0xF;
}

// Relocations.
inline constexpr uint32_t kRelocNone = 0, kReloc64 = 1, kRelocGlobDat = 6, kRelocJumpSlot = 7,
                          kRelocRelative = 8;
// The cast keeps the low 32 bits, and relocation_symbol takes the high ones.
inline uint32_t relocation_type(const Relocation& relocation) {
  return static_cast<uint32_t>(relocation.r_info);
}
inline uint32_t relocation_symbol(const Relocation& relocation) {
  return static_cast<uint32_t>(relocation.r_info >> 32);
}

}  // namespace tavix::elf

#endif
