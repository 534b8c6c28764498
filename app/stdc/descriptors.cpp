// newlib's descriptor functions on the table's file slots. Descriptors 1 and
// 2 stay the console, 0 is standard input where the host can name it, and
// every other descriptor is a handle of the host's file table.
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "layer.h"

using tavix_app::Api;

namespace tavix_stdc {

namespace {

// The host's streams need a seek between a write and a read that follows
// it, or the other way round; the layer puts it in when the direction turns.
enum class Transfer : uint8_t { kNone, kRead, kWrite };

struct Descriptor {
  tavix_handle handle;
  int flags;
  Transfer last;
  char* remove_path;
};

constexpr int kFirstFile = 3;
// As many as the host has handles.
constexpr int kDescriptorCount = 64;
std::array<Descriptor, kDescriptorCount> Descriptors{};

// Standard input: the Linux host opens its own through this path; a host
// that cannot has none, and reading descriptor 0 fails with EBADF.
constexpr char kInputPath[] = "/dev/stdin";
tavix_handle Input = 0;
bool InputOpened = false;

bool is_console_output(int fd) {
  return fd == STDOUT_FILENO || fd == STDERR_FILENO;
}

Descriptor* file_of(int fd) {
  if (fd < kFirstFile || fd >= kFirstFile + kDescriptorCount)
    return nullptr;
  Descriptor* descriptor = &Descriptors[static_cast<size_t>(fd - kFirstFile)];
  return descriptor->handle != 0 ? descriptor : nullptr;
}

// The host's open-flag word for open's flags, 0 for a combination the host
// refuses (truncation or appending without writing).
uint32_t host_open_flags(int flags) {
  uint32_t bits = 0;
  switch (flags & O_ACCMODE) {
    case O_RDONLY:
      bits = FS_OPEN_READ;
      break;
    case O_WRONLY:
      bits = FS_OPEN_WRITE;
      break;
    case O_RDWR:
      bits = FS_OPEN_READ | FS_OPEN_WRITE;
      break;
    default:
      return 0;
  }
  if ((flags & O_CREAT) != 0)
    bits |= FS_OPEN_CREATE;
  if ((flags & O_EXCL) != 0 && (flags & O_CREAT) != 0)
    bits |= FS_OPEN_EXCLUSIVE;
  if ((flags & O_TRUNC) != 0)
    bits |= FS_OPEN_TRUNCATE;
  if ((flags & O_APPEND) != 0)
    bits |= FS_OPEN_APPEND;
  bool writes = (bits & FS_OPEN_WRITE) != 0;
  return writes || (bits & (FS_OPEN_TRUNCATE | FS_OPEN_APPEND)) == 0 ? bits : 0;
}

void turn_to(Descriptor* descriptor, Transfer next) {
  if (descriptor->last != Transfer::kNone && descriptor->last != next)
    Api->fs_seek(descriptor->handle, 0, SEEK_CUR);
  descriptor->last = next;
}

ssize_t read_input(char* buffer, size_t length) {
  if (!InputOpened) {
    InputOpened = true;
    Api->fs_open_flags(kInputPath, FS_OPEN_READ, &Input);
  }
  if (Input == 0)
    return fail_with(EBADF);
  // What asks for input is on the console already, as on a terminal.
  fflush(stdout);
  // Byte by byte up to a line's end: a whole buffer would wait for more
  // lines than a person has typed.
  size_t got = 0;
  while (got < length) {
    int byte = Api->fs_getchar(Input);
    if (byte < 0) {
      if (got == 0 && Api->fs_error(Input) != 0)
        return fail_with(EIO);
      break;
    }
    buffer[got++] = static_cast<char>(byte);
    if (byte == '\n')
      break;
  }
  return static_cast<ssize_t>(got);
}

// newlib line-buffers stdout whatever it is, and every line then costs the
// host a write of its own (measured: 1,000,000 short lines 0.83 s against
// glibc's 0.13 s to /dev/null). Here it is fully buffered, as glibc has it
// for anything but a terminal, in a whole number of the console's 127-byte
// pieces; it is flushed before standard input is read, before anything goes
// to standard error (both reach the same console) and at exit.
constexpr size_t kConsoleBuffer = 64 * 127;

__attribute__((constructor)) void buffer_console_output() {
  setvbuf(stdout, nullptr, _IOFBF, kConsoleBuffer);
}

int64_t file_length(Descriptor* descriptor) {
  int64_t position = Api->fs_tell(descriptor->handle);
  if (position < 0 || Api->fs_seek(descriptor->handle, 0, SEEK_END) != 0)
    return -1;
  int64_t length = Api->fs_tell(descriptor->handle);
  Api->fs_seek(descriptor->handle, position, SEEK_SET);
  descriptor->last = Transfer::kNone;
  return length;
}

}  // namespace

int descriptor_attach(tavix_handle handle, int flags, char* remove_path) {
  for (size_t i = 0; i < Descriptors.size(); ++i) {
    if (Descriptors[i].handle == 0) {
      Descriptors[i] = Descriptor{handle, flags, Transfer::kNone, remove_path};
      return kFirstFile + static_cast<int>(i);
    }
  }
  Api->fs_close(handle);
  if (remove_path != nullptr)
    Api->fs_remove(remove_path);
  free(remove_path);
  return fail_with(EMFILE);
}

void descriptors_remove_temporary() {
  for (Descriptor& descriptor : Descriptors) {
    if (descriptor.handle == 0 || descriptor.remove_path == nullptr)
      continue;
    Api->fs_close(descriptor.handle);
    Api->fs_remove(descriptor.remove_path);
    free(descriptor.remove_path);
    descriptor = Descriptor{};
  }
}

}  // namespace tavix_stdc

using namespace tavix_stdc;

extern "C" {

int open(const char* path, int flags, ...) {
  if (!path_acceptable(path))
    return -1;
  uint32_t bits = host_open_flags(flags);
  if (bits == 0)
    return fail_with(EINVAL);
  tavix_handle handle = 0;
  uint64_t status = Api->fs_open_flags(path, bits, &handle);
  // The host runs out of handles before anything else.
  if (status == EFI_OUT_OF_RESOURCES)
    return fail_with(EMFILE);
  if (status != EFI_SUCCESS)
    return fail_with_path_status(path, status);
  return descriptor_attach(handle, flags, nullptr);
}

int close(int fd) {
  if (fd >= STDIN_FILENO && fd <= STDERR_FILENO)
    return 0;
  Descriptor* descriptor = file_of(fd);
  if (descriptor == nullptr)
    return fail_with(EBADF);
  Descriptor closing = *descriptor;
  *descriptor = Descriptor{};
  int result = Api->fs_close(closing.handle) == 0 ? 0 : fail_with_last_error();
  if (closing.remove_path != nullptr) {
    Api->fs_remove(closing.remove_path);
    free(closing.remove_path);
  }
  return result;
}

_READ_WRITE_RETURN_TYPE read(int fd, void* buffer, size_t length) {
  if (fd == STDIN_FILENO)
    return read_input(static_cast<char*>(buffer), length);
  Descriptor* descriptor = file_of(fd);
  if (descriptor == nullptr || (descriptor->flags & O_ACCMODE) == O_WRONLY)
    return fail_with(EBADF);
  turn_to(descriptor, Transfer::kRead);
  uint64_t got = Api->fs_read(buffer, 1, length, descriptor->handle);
  if (got == 0 && length != 0 && Api->fs_error(descriptor->handle) != 0)
    return fail_with_last_error();
  return static_cast<_READ_WRITE_RETURN_TYPE>(got);
}

_READ_WRITE_RETURN_TYPE write(int fd, const void* data, size_t length) {
  if (is_console_output(fd)) {
    if (fd == STDERR_FILENO)
      fflush(stdout);
    return tavix_app::console_write(data, length);
  }
  Descriptor* descriptor = file_of(fd);
  if (descriptor == nullptr || (descriptor->flags & O_ACCMODE) == O_RDONLY)
    return fail_with(EBADF);
  turn_to(descriptor, Transfer::kWrite);
  uint64_t put = Api->fs_write(data, 1, length, descriptor->handle);
  if (put == 0 && length != 0)
    return fail_with_last_error();
  return static_cast<_READ_WRITE_RETURN_TYPE>(put);
}

off_t lseek(int fd, off_t offset, int whence) {
  if (fd >= STDIN_FILENO && fd <= STDERR_FILENO)
    return fail_with(ESPIPE);
  Descriptor* descriptor = file_of(fd);
  if (descriptor == nullptr)
    return fail_with(EBADF);
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
    return fail_with(EINVAL);
  descriptor->last = Transfer::kNone;
  if (Api->fs_seek(descriptor->handle, offset, whence) != 0)
    return fail_with_last_error();
  int64_t position = Api->fs_tell(descriptor->handle);
  return position >= 0 ? position : fail_with_last_error();
}

int fstat(int fd, struct stat* record) {
  *record = {};
  record->st_nlink = 1;
  if (fd >= STDIN_FILENO && fd <= STDERR_FILENO) {
    record->st_mode = S_IFCHR | 0600;
    return 0;
  }
  Descriptor* descriptor = file_of(fd);
  if (descriptor == nullptr)
    return fail_with(EBADF);
  int64_t length = file_length(descriptor);
  if (length < 0)
    return fail_with_last_error();
  record->st_mode = S_IFREG | 0644;
  record->st_size = length;
  record->st_blksize = kFileBuffer;
  return 0;
}

// Whether the console is a terminal is the host's secret.
int isatty(int fd) {
  if (fd >= STDIN_FILENO && fd <= STDERR_FILENO)
    return 0;
  fail_with(file_of(fd) != nullptr ? ENOTTY : EBADF);
  return 0;
}

// What fdopen and its kin ask: the open flags; close-on-exec means nothing
// where nothing executes.
int fcntl(int fd, int command, ...) {
  bool console = fd >= STDIN_FILENO && fd <= STDERR_FILENO;
  Descriptor* descriptor = file_of(fd);
  if (!console && descriptor == nullptr)
    return fail_with(EBADF);
  switch (command) {
    case F_GETFL:
      return console ? (fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) : descriptor->flags;
    case F_GETFD:
    case F_SETFD:
      return 0;
    default:
      return fail_with(EINVAL);
  }
}

}  // extern "C"
