/*
 * Reads an application file into memory and refuses it unless its headers describe something the
 * loader can place. read_elf_file checks the magic and size, copies out the ELF header, checks it,
 * and only then uses its offset and count to copy the program headers. check_segments goes over
 * those last. Each step relies on the one before, so the order matters. Image builds on the
 * results: at least one non-empty PT_LOAD segment, in ascending order, with file bytes that really
 * exist.
 */
#include "elf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "load_error.h"
#include "pages.h"

namespace tavix_load {
namespace {

// Larger images are corrupt rather than applications; the bound also keeps
// every address sum below overflow.
constexpr uint64_t kMaxImageEnd = uint64_t{1} << 32;

std::string system_error(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

std::vector<uint8_t> read_bytes(const std::string& path) {
  int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    throw LoadError(system_error("cannot open"));
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    throw LoadError("not a regular file");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(status.st_size));
  size_t done = 0;
  // read() may return fewer bytes than asked for or be interrupted by a signal, so it is repeated
  // until the buffer is full. At an early end or an error the loop stops, and the vector is cut to
  // what arrived; the header checks then measure against that size.
  while (done < bytes.size()) {
    ssize_t got = read(descriptor, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    done += static_cast<size_t>(got);
  }
  close(descriptor);
  bytes.resize(done);
  return bytes;
}

// Whether [offset, offset + size) lies inside a file of file_size bytes.
bool inside(uint64_t offset, uint64_t size, uint64_t file_size) {
  // Subtracts instead of adding, because offset + size could wrap around. In a file of 100 bytes,
  // offset 90 allows a size of up to 10, and offset 100 only an empty range.
  return offset <= file_size && size <= file_size - offset;
}

void check_header(const Elf64_Ehdr& header, uint64_t file_size) {
  const unsigned char* ident = header.e_ident;
  if (ident[EI_CLASS] != ELFCLASS64)
    throw LoadError("not a 64-bit ELF file");
  if (ident[EI_DATA] != ELFDATA2LSB)
    throw LoadError("not a little-endian ELF file");
  if (ident[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT)
    throw LoadError("unknown ELF version");
  if (header.e_machine != EM_X86_64)
    throw LoadError("built for machine " + std::to_string(header.e_machine) + ", not x86_64");
  if (header.e_type != ET_DYN)
    throw LoadError("not a position-independent executable (ELF type " +
                    std::to_string(header.e_type) + ")");
  if (header.e_phentsize != sizeof(Elf64_Phdr))
    throw LoadError("program header entries of " + std::to_string(header.e_phentsize) +
                    " bytes, not " + std::to_string(sizeof(Elf64_Phdr)));
  // PN_XNUM is no real count but a marker that the count is stored elsewhere in the file.
  if (header.e_phnum == 0 || header.e_phnum == PN_XNUM)
    throw LoadError("no usable program header table");
  // The count is 16 bits wide, so the 64-bit product cannot overflow.
  if (!inside(header.e_phoff, uint64_t{header.e_phnum} * sizeof(Elf64_Phdr), file_size))
    throw LoadError("program headers lie outside the file");
}

void check_load_segment(const Elf64_Phdr& segment, size_t index, uint64_t file_size,
                        uint64_t& previous_end) {
  std::string name = "segment " + std::to_string(index);
  if (!inside(segment.p_offset, segment.p_filesz, file_size))
    throw LoadError(name + " lies outside the file");
  // Image copies p_filesz bytes into the room made for p_memsz, so more file bytes than memory
  // bytes would overrun the segment.
  if (segment.p_filesz > segment.p_memsz)
    throw LoadError(name + " has more file bytes than memory bytes");
  // Testing the address first keeps the subtraction from wrapping.
  if (segment.p_vaddr >= kMaxImageEnd || segment.p_memsz > kMaxImageEnd - segment.p_vaddr)
    throw LoadError(name + " lies beyond 4 GiB");
  // Each page takes one segment's protection.
  if (page_floor(segment.p_vaddr) < previous_end)
    throw LoadError(name + " overlaps the one before or is out of order");
  // The end is rounded up to a page. A segment at 0x1e00 with 0x300 bytes ends at 0x2100, so
  // previous_end becomes 0x3000 and a next segment starting at 0x2f00, on page 0x2000, is refused.
  previous_end = page_ceil(segment.p_vaddr + segment.p_memsz);
}

void check_segments(const std::vector<Elf64_Phdr>& segments, uint64_t file_size) {
  uint64_t previous_end = 0;
  bool loadable = false;
  bool dynamic = false;
  for (size_t index = 0; index < segments.size(); ++index) {
    const Elf64_Phdr& segment = segments[index];
    if (segment.p_type == PT_TLS)
      throw LoadError("uses thread-local storage (PT_TLS), which the loader does not support");
    if (segment.p_type == PT_DYNAMIC)
      dynamic = true;
    // Empty PT_LOAD segments are passed over here and in Image alike, so they need no valid place
    // and do not count as loadable.
    if (segment.p_type == PT_LOAD && segment.p_memsz > 0) {
      check_load_segment(segment, index, file_size, previous_end);
      loadable = true;
    }
  }
  if (!loadable)
    throw LoadError("no loadable segment");
  if (!dynamic)
    throw LoadError("no dynamic section");
}

}  // namespace

ElfFile read_elf_file(const std::string& path) {
  ElfFile file{read_bytes(path), {}, {}};
  uint64_t size = file.bytes.size();
  // The size test comes first so that memcmp does not read past a file shorter than the magic.
  if (size < SELFMAG || std::memcmp(file.bytes.data(), ELFMAG, SELFMAG) != 0)
    throw LoadError("not an ELF file");
  if (size < sizeof(Elf64_Ehdr))
    throw LoadError("truncated: " + std::to_string(size) + " bytes, shorter than an ELF header");
  // Copied out because the byte buffer holds no header object that could be used in place.
  std::memcpy(&file.header, file.bytes.data(), sizeof file.header);
  check_header(file.header, size);
  file.segments.resize(file.header.e_phnum);
  std::memcpy(file.segments.data(), file.bytes.data() + file.header.e_phoff,
              file.segments.size() * sizeof(Elf64_Phdr));
  check_segments(file.segments, size);
  return file;
}

}  // namespace tavix_load
