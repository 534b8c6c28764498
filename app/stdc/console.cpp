// The console as the layer's stdout and stderr reach it.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "layer.h"

namespace tavix::stdc {

namespace {

// newlib line-buffers stdout whatever it is, and every line then costs the
// host a write of its own (measured: 1,000,000 short lines 0.83 s against
// glibc's 0.13 s to /dev/null). Here it is fully buffered, as glibc has it
// for anything but a terminal; it is flushed before standard input is read,
// before anything goes to standard error (both reach the same console) and
// at exit.
constexpr size_t kConsoleBuffer = 8192;

__attribute__((constructor)) void buffer_console_output() {
  setvbuf(stdout, nullptr, _IOFBF, kConsoleBuffer);
}

}  // namespace

// text_write takes NUL-terminated text of any length: a whole buffer of
// stdout goes out in one host write, where the default bindings' 127-byte
// pieces cost 64. The console cannot take a zero byte: what comes before
// one is written, and a write that starts with one fails with EINVAL.
ssize_t console_write(const void* data, size_t length) {
  const char* bytes = static_cast<const char*>(data);
  char piece[kConsoleBuffer + 1];
  for (size_t written = 0; written < length;) {
    size_t size = length - written < kConsoleBuffer ? length - written : kConsoleBuffer;
    size = strnlen(bytes + written, size);
    if (size == 0) {
      errno = EINVAL;
      return written != 0 ? static_cast<ssize_t>(written) : -1;
    }
    memcpy(piece, bytes + written, size);
    piece[size] = '\0';
    tavix::app::Api->text_write(piece);
    written += size;
  }
  return static_cast<ssize_t>(length);
}

}  // namespace tavix::stdc
