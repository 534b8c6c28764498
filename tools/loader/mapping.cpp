/*
 * Reads an application's file into memory, reserves the pages for its image and finally gives them
 * their protections. Pages from reserve_image start out readable and writable so the image can be
 * filled in; protect_image must therefore come after the last write to a part that ends up
 * read-only. Failures are thrown as LoadError.
 */
#include "mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "load_error.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tavix::load {
namespace {

using tavix::elf::LoadError;

// Reads errno, so call it before anything else can change that.
std::string system_error(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// Without any flag the result is PROT_NONE, which makes the pages inaccessible.
int protection_of(uint32_t flags) {
  int protection = PROT_NONE;
  if (flags & tavix::elf::kFlagRead)
    protection |= PROT_READ;
  if (flags & tavix::elf::kFlagWrite)
    protection |= PROT_WRITE;
  if (flags & tavix::elf::kFlagExecute)
    protection |= PROT_EXEC;
  return protection;
}

}  // namespace

std::vector<uint8_t> read_application(const std::string& path) {
  int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    throw LoadError(system_error("cannot open"));
  struct stat status {};
  // The buffer is sized from st_size, which means nothing for a pipe or a device.
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    throw LoadError("not a regular file");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(status.st_size));
  size_t done = 0;
  // One read may return less than asked, and a signal may interrupt it, so the loop continues from
  // done.
  while (done < bytes.size()) {
    ssize_t got = read(descriptor, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    done += static_cast<size_t>(got);
  }
  close(descriptor);
  // If the file shrank after fstat, say from 1000 bytes to 600, the unread zeros are cut off.
  bytes.resize(done);
  return bytes;
}

uint8_t* reserve_image(uint64_t size) {
  // MAP_NORESERVE avoids setting swap space aside for a large zero tail that may never be touched.
  void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED)
    throw LoadError("cannot reserve " + std::to_string(size) + " bytes: " + std::strerror(errno));
  return static_cast<uint8_t*>(mapping);
}

void protect_image(const std::vector<tavix::elf::PageProtection>& protections) {
  // The application's data holds heap blocks it keeps to the end (its
  // exception pool, for one); to the leak checker they are reachable. Only
  // an image that runs is registered: scanning a refused one's huge
  // zero-filled tail would be slow for nothing.
#if defined(__SANITIZE_ADDRESS__)
  const tavix::elf::PageProtection& whole = protections.front();
  __lsan_register_root_region(reinterpret_cast<void*>(whole.start), whole.end - whole.start);
#endif
  // Entries apply in order, so on pages that two of them share the later one wins. Empty ranges
  // are skipped.
  for (const tavix::elf::PageProtection& run : protections)
    if (run.end > run.start && mprotect(reinterpret_cast<void*>(run.start), run.end - run.start,
                                        protection_of(run.flags)) != 0)
      throw LoadError(std::string("cannot protect the image: ") + std::strerror(errno));
}

}  // namespace tavix::load
