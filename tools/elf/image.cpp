#include "image.h"

#include <algorithm>
#include <cstring>

#include "pages.h"

namespace tavix::elf {

ImageLayout image_layout(const ElfFile& file) {
  ImageLayout layout;
  for (const ProgramHeader& segment : file.segments) {
    if (segment.p_type == kSegmentLoad && segment.p_memsz > 0)
      layout.loads.push_back(segment);
    if (segment.p_type == kSegmentRelro)
      layout.relro.push_back(segment);
  }
  // Needs the order and the at least one loadable segment that check_elf_file ensures: the first
  // gives the lowest address, the last the highest.
  layout.low = page_floor(layout.loads.front().p_vaddr);
  layout.high = page_ceil(layout.loads.back().p_vaddr + layout.loads.back().p_memsz);
  for (const ProgramHeader& region : layout.relro)
    if (region.p_vaddr < layout.low || region.p_vaddr > layout.high ||
        region.p_memsz > layout.high - region.p_vaddr)
      throw LoadError("RELRO region lies outside the image");
  return layout;
}

// One bias moves all segments alike: with low at 0x1000 and memory at 0x50000 it is 0x4F000, so
// 0x1234 lands at 0x50234. Bytes beyond p_filesz are not written, so the memory must arrive
// zeroed.
Image::Image(const ElfFile& file, const ImageLayout& layout, uint8_t* memory)
    : layout_(layout), bias_(reinterpret_cast<uint64_t>(memory) - layout.low) {
  for (const ProgramHeader& segment : layout.loads)
    std::memcpy(reinterpret_cast<void*>(address(segment.p_vaddr)),
                file.bytes.data() + segment.p_offset, segment.p_filesz);
}

// Dividing avoids an overflowing product: with 100 bytes left, four elements of 24 fit and five do
// not. Gaps between segments count as inside.
bool Image::spans(uint64_t vaddr, uint64_t count, uint64_t element_size) const {
  return vaddr >= layout_.low && vaddr <= layout_.high &&
         count <= (layout_.high - vaddr) / element_size;
}

// The loads are in ascending order and apart (checked with the file), so a
// search is logarithmic: every relocation asks, and a crafted file may
// hold thousands of segments.
const ProgramHeader* Image::load_segment_at(uint64_t vaddr) const {
  auto after = std::upper_bound(
      layout_.loads.begin(), layout_.loads.end(), vaddr,
      [](uint64_t address, const ProgramHeader& segment) { return address < segment.p_vaddr; });
  if (after == layout_.loads.begin())
    return nullptr;
  const ProgramHeader& segment = *(after - 1);
  // The segment before is the only candidate, but the address may still lie in the gap after its
  // end.
  return vaddr - segment.p_vaddr < segment.p_memsz ? &segment : nullptr;
}

// Gives 0 in a gap and in the zeroed tail of a segment. With p_filesz 0x300, an address 0x100 into
// the segment has 0x200 left.
uint64_t Image::file_bytes_from(uint64_t vaddr) const {
  const ProgramHeader* segment = load_segment_at(vaddr);
  uint64_t offset = segment != nullptr ? vaddr - segment->p_vaddr : 0;
  return segment != nullptr && offset < segment->p_filesz ? segment->p_filesz - offset : 0;
}

// The whole range must fit in one segment, even if the next one is writable too. load_segment_at
// has placed vaddr inside it, so the subtraction cannot wrap.
bool Image::writable(uint64_t vaddr, uint64_t size) const {
  const ProgramHeader* segment = load_segment_at(vaddr);
  return segment != nullptr && (segment->p_flags & kFlagWrite) &&
         size <= segment->p_memsz - (vaddr - segment->p_vaddr);
}

bool Image::executable(uint64_t vaddr) const {
  const ProgramHeader* segment = load_segment_at(vaddr);
  return segment != nullptr && (segment->p_flags & kFlagExecute);
}

bool Image::maps(uint64_t vaddr) const {
  return load_segment_at(vaddr) != nullptr || (vaddr > 0 && load_segment_at(vaddr - 1) != nullptr);
}

// The runs overlap on purpose and must be applied in order: first no access for the whole image,
// then each segment's own rights, then read-only RELRO. Pages in gaps thus stay inaccessible.
std::vector<PageProtection> Image::protections() const {
  // Drops flag bits that say nothing about access.
  constexpr uint32_t kAccess = kFlagRead | kFlagWrite | kFlagExecute;
  std::vector<PageProtection> runs{{address(layout_.low), address(layout_.high), 0}};
  for (const ProgramHeader& segment : layout_.loads)
    runs.push_back({page_floor(address(segment.p_vaddr)),
                    page_ceil(address(segment.p_vaddr) + segment.p_memsz),
                    segment.p_flags & kAccess});
  // Like the system loader: only whole pages of the region become read-only.
  for (const ProgramHeader& region : layout_.relro)
    runs.push_back({page_floor(address(region.p_vaddr)),
                    page_floor(address(region.p_vaddr) + region.p_memsz), kFlagRead});
  return runs;
}

}  // namespace tavix::elf
