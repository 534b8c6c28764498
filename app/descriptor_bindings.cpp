// newlib's file-descriptor functions: standard output and error go to the
// console through text_write; everything else is refused, because files are
// served by the table's file slots. Weak: the standard C layer replaces them.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime.h"

namespace {

// text_write takes NUL-terminated text, so output goes in pieces that fit a
// small buffer with their terminator.
constexpr size_t kPiece = 127;

bool is_console(int fd) {
  return fd == STDOUT_FILENO || fd == STDERR_FILENO;
}

}  // namespace

namespace tavix::app {

ssize_t console_write(const void* data, size_t length) {
  const char* bytes = static_cast<const char*>(data);
  for (size_t written = 0; written < length; written += kPiece) {
    size_t piece = length - written < kPiece ? length - written : kPiece;
    char buffer[kPiece + 1];
    memcpy(buffer, bytes + written, piece);
    if (memchr(buffer, '\0', piece) != nullptr) {
      errno = EINVAL;
      return written != 0 ? static_cast<ssize_t>(written) : -1;
    }
    buffer[piece] = '\0';
    Api->text_write(buffer);
  }
  return static_cast<ssize_t>(length);
}

}  // namespace tavix::app

extern "C" {

__attribute__((weak)) _READ_WRITE_RETURN_TYPE write(int fd, const void* data, size_t length) {
  if (!is_console(fd)) {
    errno = EBADF;
    return -1;
  }
  return tavix::app::console_write(data, length);
}

__attribute__((weak)) _READ_WRITE_RETURN_TYPE read(int, void*, size_t) {
  errno = ENOSYS;
  return -1;
}

__attribute__((weak)) int close(int) {
  errno = EBADF;
  return -1;
}

__attribute__((weak)) int fstat(int, struct stat*) {
  errno = ENOSYS;
  return -1;
}

__attribute__((weak)) int isatty(int) {
  errno = ENOSYS;
  return 0;
}

__attribute__((weak)) off_t lseek(int, off_t, int) {
  errno = ENOSYS;
  return -1;
}

__attribute__((weak)) int open(const char*, int, ...) {
  errno = ENOSYS;
  return -1;
}

}  // extern "C"
