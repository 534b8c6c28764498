/*
 * Maps memory for an application's segments, copies their file bytes in and later gives the pages
 * their final access. The constructor relies on the checks of read_elf_file: the segment list is
 * not empty and is sorted, so its first and last entries bound the image. The mapping stays
 * readable and writable until protect() is called, so whatever must still be written belongs
 * before that call.
 */
#include "image.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>

#include "pages.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tavix_load {
namespace {

int protection_of(const Elf64_Phdr& segment) {
  int protection = PROT_NONE;
  if (segment.p_flags & PF_R)
    protection |= PROT_READ;
  if (segment.p_flags & PF_W)
    protection |= PROT_WRITE;
  if (segment.p_flags & PF_X)
    protection |= PROT_EXEC;
  return protection;
}

void protect_pages(uint64_t start, uint64_t end, int protection) {
  if (end > start && mprotect(reinterpret_cast<void*>(start), end - start, protection) != 0)
    throw LoadError(std::string("cannot protect the image: ") + std::strerror(errno));
}

}  // namespace

Image::Image(const ElfFile& file) {
  for (const Elf64_Phdr& segment : file.segments) {
    if (segment.p_type == PT_LOAD && segment.p_memsz > 0)
      loads_.push_back(segment);
    if (segment.p_type == PT_GNU_RELRO)
      relro_.push_back(segment);
  }
  low_ = page_floor(loads_.front().p_vaddr);
  high_ = page_ceil(loads_.back().p_vaddr + loads_.back().p_memsz);
  for (const Elf64_Phdr& region : relro_)
    if (!spans(region.p_vaddr, region.p_memsz, 1))
      throw LoadError("RELRO region lies outside the image");
  // Fresh anonymous pages are zero, so the part of a segment beyond its file bytes (.bss) needs no
  // clearing.
  void* mapping = mmap(nullptr, high_ - low_, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED)
    throw LoadError("cannot reserve " + std::to_string(high_ - low_) +
                    " bytes: " + std::strerror(errno));
  mapping_ = static_cast<uint8_t*>(mapping);
  // With low_ 0x1000 and a mapping at 0x7f0000000000, the bias is 0x7efffffff000, and link-time
  // 0x1234 lands at 0x7f0000000234.
  bias_ = reinterpret_cast<uint64_t>(mapping_) - low_;
  // The application's data holds heap blocks it keeps to the end (its
  // exception pool, for one); to the leak checker they are reachable.
#if defined(__SANITIZE_ADDRESS__)
  __lsan_register_root_region(mapping_, high_ - low_);
#endif
  for (const Elf64_Phdr& segment : loads_)
    std::memcpy(reinterpret_cast<void*>(address(segment.p_vaddr)),
                file.bytes.data() + segment.p_offset, segment.p_filesz);
}

bool Image::spans(uint64_t vaddr, uint64_t count, uint64_t element_size) const {
  // Dividing the room left avoids overflow in count * element_size. With high_ 0x5000, address
  // 0x4ff0 has room for two 8-byte elements.
  return vaddr >= low_ && vaddr <= high_ && count <= (high_ - vaddr) / element_size;
}

const Elf64_Phdr* Image::load_segment_at(uint64_t vaddr) const {
  for (const Elf64_Phdr& segment : loads_)
    if (vaddr >= segment.p_vaddr && vaddr - segment.p_vaddr < segment.p_memsz)
      return &segment;
  // An address in a gap between segments is inside the image but belongs to none.
  return nullptr;
}

bool Image::writable(uint64_t vaddr, uint64_t size) const {
  const Elf64_Phdr* segment = load_segment_at(vaddr);
  // The whole range must fit in this one segment, even if a writable one follows it.
  return segment != nullptr && (segment->p_flags & PF_W) &&
         size <= segment->p_memsz - (vaddr - segment->p_vaddr);
}

bool Image::executable(uint64_t vaddr) const {
  const Elf64_Phdr* segment = load_segment_at(vaddr);
  return segment != nullptr && (segment->p_flags & PF_X);
}

void Image::protect() const {
  // The order matters: closing everything first leaves the gaps between segments inaccessible, and
  // RELRO comes last because it takes write access away from pages a segment has just been given.
  protect_pages(address(low_), address(high_), PROT_NONE);
  for (const Elf64_Phdr& segment : loads_)
    protect_pages(page_floor(address(segment.p_vaddr)),
                  page_ceil(address(segment.p_vaddr) + segment.p_memsz), protection_of(segment));
  // Like the system loader: only whole pages of the region become read-only.
  for (const Elf64_Phdr& region : relro_)
    protect_pages(page_floor(address(region.p_vaddr)),
                  page_floor(address(region.p_vaddr) + region.p_memsz), PROT_READ);
}

}  // namespace tavix_load
