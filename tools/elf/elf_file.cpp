#include "elf_file.h"

#include <cstring>
#include <string>

#include "load_error.h"
#include "pages.h"

namespace tavix::elf {
namespace {

// Larger images are corrupt rather than applications; the bound also keeps
// every address sum below overflow.
constexpr uint64_t kMaxImageEnd = uint64_t{1} << 32;

void check_header(const FileHeader& header, uint64_t file_size) {
  const uint8_t* ident = header.e_ident;
  if (ident[kIdentClass] != kClass64)
    throw LoadError("not a 64-bit ELF file");
  if (ident[kIdentData] != kDataLittleEndian)
    throw LoadError("not a little-endian ELF file");
  if (ident[kIdentVersion] != kVersionCurrent || header.e_version != kVersionCurrent)
    throw LoadError("unknown ELF version");
  if (header.e_machine != kMachineX86_64)
    throw LoadError("built for machine " + std::to_string(header.e_machine) + ", not x86_64");
  if (header.e_type != kTypeDynamic)
    throw LoadError("not a position-independent executable (ELF type " +
                    std::to_string(header.e_type) + ")");
  if (header.e_phentsize != sizeof(ProgramHeader))
    throw LoadError("program header entries of " + std::to_string(header.e_phentsize) +
                    " bytes, not " + std::to_string(sizeof(ProgramHeader)));
  // The extended count means that the real number is stored elsewhere in the file, which is not
  // supported here.
  if (header.e_phnum == 0 || header.e_phnum == kExtendedCount)
    throw LoadError("no usable program header table");
  // The product is widened to 64 bits first; even 65534 entries of 56 bytes come to only 3669904.
  if (!inside_file(header.e_phoff, uint64_t{header.e_phnum} * sizeof(ProgramHeader), file_size))
    throw LoadError("program headers lie outside the file");
}

// previous_end carries the page-rounded end of one segment to the check of the next, so the calls
// must follow the table's order.
void check_load_segment(const ProgramHeader& segment, size_t index, uint64_t file_size,
                        uint64_t& previous_end) {
  std::string name = "segment " + std::to_string(index);
  if (!inside_file(segment.p_offset, segment.p_filesz, file_size))
    throw LoadError(name + " lies outside the file");
  // Extra memory bytes are normal: they are the zeroed data after the file's part. The reverse
  // would let the copy run past the segment's place in the image.
  if (segment.p_filesz > segment.p_memsz)
    throw LoadError(name + " has more file bytes than memory bytes");
  // Subtracting keeps the sum from overflowing: a segment at 0xFFFFF000 may have at most 0x1000
  // bytes.
  if (segment.p_vaddr >= kMaxImageEnd || segment.p_memsz > kMaxImageEnd - segment.p_vaddr)
    throw LoadError(name + " lies beyond 4 GiB");
  // Each page takes one segment's protection.
  if (page_floor(segment.p_vaddr) < previous_end)
    throw LoadError(name + " overlaps the one before or is out of order");
  // With 4 KiB pages, a segment ending at 0x1234 sets this to 0x2000. A next one at 0x1800 starts
  // on page 0x1000 and is refused; one at 0x2010 is accepted.
  previous_end = page_ceil(segment.p_vaddr + segment.p_memsz);
}

void check_segments(const std::vector<ProgramHeader>& segments, uint64_t file_size) {
  uint64_t previous_end = 0;
  bool loadable = false;
  bool dynamic = false;
  for (size_t index = 0; index < segments.size(); ++index) {
    const ProgramHeader& segment = segments[index];
    if (segment.p_type == kSegmentTls)
      throw LoadError("uses thread-local storage (PT_TLS), which the loader does not support");
    if (segment.p_type == kSegmentDynamic)
      dynamic = true;
    // image_layout selects segments by the same test, so the ones it places are exactly the ones
    // checked here.
    if (segment.p_type == kSegmentLoad && segment.p_memsz > 0) {
      check_load_segment(segment, index, file_size, previous_end);
      loadable = true;
    }
  }
  // image_layout takes the first and last loadable segment without asking whether there is one.
  if (!loadable)
    throw LoadError("no loadable segment");
  if (!dynamic)
    throw LoadError("no dynamic section");
}

}  // namespace

ElfFile check_elf_file(std::span<const uint8_t> bytes) {
  ElfFile file{bytes, {}, {}};
  uint64_t size = bytes.size();
  // The magic comes before the full length, so a short text file is reported as not ELF rather
  // than as truncated.
  if (size < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    throw LoadError("not an ELF file");
  if (size < sizeof(FileHeader))
    throw LoadError("truncated: " + std::to_string(size) + " bytes, shorter than an ELF header");
  // Copied rather than cast, since the bytes need not be aligned for the structure.
  std::memcpy(&file.header, bytes.data(), sizeof file.header);
  check_header(file.header, size);
  // check_header has shown that this many entries lie inside the file, which bounds both the
  // allocation and the copy.
  file.segments.resize(file.header.e_phnum);
  std::memcpy(file.segments.data(), bytes.data() + file.header.e_phoff,
              file.segments.size() * sizeof(ProgramHeader));
  check_segments(file.segments, size);
  return file;
}

}  // namespace tavix::elf
