// The application placed in memory: one private anonymous mapping spanning
// its PT_LOAD segments, their file bytes copied in, the rest zero (.bss).
// Everything stays writable until protect(), so relocations can be applied.
// The mapping lasts for the rest of the process, as a loaded program does.
#ifndef TAVIX_TOOLS_LOADER_IMAGE_H
#define TAVIX_TOOLS_LOADER_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

#include "elf_file.h"
#include "load_error.h"

namespace tavix_load {

class Image {
 public:
  explicit Image(const ElfFile& file);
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

  bool writable(uint64_t vaddr, uint64_t size) const;
  bool executable(uint64_t vaddr) const;

  // Gives each segment its own protection and makes the RELRO region
  // read-only; the gaps between segments become inaccessible.
  void protect() const;

 private:
  bool spans(uint64_t vaddr, uint64_t count, uint64_t element_size) const;
  const Elf64_Phdr* load_segment_at(uint64_t vaddr) const;

  std::vector<Elf64_Phdr> loads_;
  std::vector<Elf64_Phdr> relro_;
  uint64_t low_ = 0;   // first page's link-time address
  uint64_t high_ = 0;  // end of the last page
  uint8_t* mapping_ = nullptr;
  uint64_t bias_ = 0;
};

}  // namespace tavix_load

#endif
