// The application laid out in memory the caller provides: its PT_LOAD
// segments' file bytes copied in at their places, the rest left as the
// caller gave it (zero, as fresh pages are: .bss). Mapping the memory and
// setting its protections belong to the host; this only says which.
#ifndef TAVIX_TOOLS_ELF_IMAGE_H
#define TAVIX_TOOLS_ELF_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

#include "elf_file.h"
#include "load_error.h"

namespace tavix::elf {

// Where the segments go, in link-time addresses.
struct ImageLayout {
  std::vector<ProgramHeader> loads;
  std::vector<ProgramHeader> relro;
  uint64_t low = 0;   // first page
  uint64_t high = 0;  // end of the last page
  uint64_t size() const { return high - low; }
};

ImageLayout image_layout(const ElfFile& file);

// A run of pages and the access it gets (kFlagRead | kFlagWrite |
// kFlagExecute bits, 0 for none); run-time addresses.
struct PageProtection {
  uint64_t start = 0;
  uint64_t end = 0;
  uint32_t flags = 0;
};

class Image {
 public:
  // memory: layout.size() zeroed bytes on a page boundary.
  Image(const ElfFile& file, const ImageLayout& layout, uint8_t* memory);
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // The run-time address of a link-time address.
  uint64_t address(uint64_t vaddr) const { return bias_ + vaddr; }

  // count objects of type T at vaddr, which must lie inside the image and be
  // aligned for T; `what` names them in the error.
  template <typename T>
  T* at(uint64_t vaddr, uint64_t count, const std::string& what) const {
    if (!spans(vaddr, count, sizeof(T)) || address(vaddr) % alignof(T) != 0)
      throw LoadError(what + " lies outside the image");
    return reinterpret_cast<T*>(address(vaddr));
  }

  // As at(), for tables that the file must hold: they lie within one
  // segment's file bytes, so that no walk over them can run longer than
  // the file, whatever zero-filled memory follows.
  template <typename T>
  T* in_file(uint64_t vaddr, uint64_t count, const std::string& what) const {
    if (count > file_bytes_from(vaddr) / sizeof(T))
      throw LoadError(what + " lies outside the file bytes");
    return at<T>(vaddr, count, what);
  }

  // How many of the segment's file bytes lie from vaddr on (0 outside them).
  uint64_t file_bytes_from(uint64_t vaddr) const;

  bool writable(uint64_t vaddr, uint64_t size) const;
  bool executable(uint64_t vaddr) const;
  // Inside a loaded segment or just past its end (where a table's end
  // points): an address the application may use.
  bool maps(uint64_t vaddr) const;

  // In the order to apply them: the whole image inaccessible, each segment
  // its own access, the RELRO region's whole pages read-only.
  std::vector<PageProtection> protections() const;

 private:
  bool spans(uint64_t vaddr, uint64_t count, uint64_t element_size) const;
  const ProgramHeader* load_segment_at(uint64_t vaddr) const;

  ImageLayout layout_;
  uint64_t bias_ = 0;
};

}  // namespace tavix::elf

#endif
