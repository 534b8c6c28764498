// Reading and writing through descriptors: files on the host's file slots,
// descriptors 1 and 2 to the console, 0 from standard input.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "descriptor_table.h"

using tavix::app::Api;

namespace tavix::stdc {

namespace {

// Standard input: the Linux host opens its own through this path. Elsewhere
// the path names a file (under Windows one in the current drive's root), so
// there is none, and reading descriptor 0 fails with EBADF.
constexpr char kInputPath[] = "/dev/stdin";
// How the system opened the process's standard input: a terminal is opened
// for reading and writing, a pipe's end or a redirected file for reading.
constexpr char kInputFlagsPath[] = "/proc/self/fdinfo/0";
constexpr char kFlagsLabel[] = "flags:";
constexpr unsigned long kReadWrite = 02;
constexpr unsigned long kAccessMode = 03;
tavix_handle Input = 0;
bool InputOpened = false;
bool InputInteractive = true;

// Whether standard input may be a person typing: only then is it read a
// line at a time, since a whole buffer would wait for more lines than were
// typed. Where it cannot be told, it may be.
bool input_interactive() {
  tavix_handle info = 0;
  if (Api->fs_open_flags(kInputFlagsPath, FS_OPEN_READ, &info) != EFI_SUCCESS)
    return true;
  char text[256] = {};
  Api->fs_read(text, 1, sizeof text - 1, info);
  Api->fs_close(info);
  const char* flags = strstr(text, kFlagsLabel);
  if (flags == nullptr)
    return true;
  unsigned long mode = strtoul(flags + sizeof kFlagsLabel - 1, nullptr, 8);
  return (mode & kAccessMode) == kReadWrite;
}

// Only the Linux host leaves the disk slots null (tavix.h, Volumes).
bool on_linux_host() {
  return Api->disk_read == nullptr;
}

void open_input() {
  if (InputOpened)
    return;
  InputOpened = true;
  if (on_linux_host() && Api->fs_open_flags(kInputPath, FS_OPEN_READ, &Input) == EFI_SUCCESS)
    InputInteractive = input_interactive();
}

ssize_t read_line(char* buffer, size_t length) {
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

ssize_t read_input(char* buffer, size_t length) {
  open_input();
  if (Input == 0)
    return fail_with(EBADF);
  // What asks for input is on the console already, as on a terminal.
  fflush(stdout);
  if (InputInteractive)
    return read_line(buffer, length);
  uint64_t got = Api->fs_read(buffer, 1, length, Input);
  if (got == 0 && length != 0 && Api->fs_error(Input) != 0)
    return fail_with(EIO);
  return static_cast<ssize_t>(got);
}

}  // namespace

bool input_read_in_blocks() {
  open_input();
  return Input != 0 && !InputInteractive;
}

namespace {

ssize_t read_file(OpenFile& file, void* buffer, size_t length) {
  if ((file.flags & O_ACCMODE) == O_WRONLY)
    return fail_with(EBADF);
  turn_to(file, Transfer::kRead);
  // A read at the end leaves the stream's end-of-file mark, behind which a
  // host's stream would not look again: the file may have grown since.
  if (Api->fs_eof(file.handle) != 0)
    Api->fs_seek(file.handle, 0, SEEK_CUR);
  uint64_t got = Api->fs_read(buffer, 1, length, file.handle);
  if (got == 0 && length != 0 && Api->fs_error(file.handle) != 0)
    return fail_with_last_error();
  return static_cast<ssize_t>(got);
}

ssize_t write_file(OpenFile& file, const void* data, size_t length) {
  if ((file.flags & O_ACCMODE) == O_RDONLY)
    return fail_with(EBADF);
  turn_to(file, Transfer::kWrite);
  uint64_t put = Api->fs_write(data, 1, length, file.handle);
  if (put == 0 && length != 0)
    return fail_with_last_error();
  // What write returns as written is in the file for every other reader,
  // as a system's write has it: the host's stream keeps nothing back.
  if (Api->fs_flush(file.handle) != 0)
    return fail_with_last_error();
  return static_cast<ssize_t>(put);
}

// pread and pwrite: at `offset`, the file's own position kept.
template <typename Transfer, typename Buffer>
ssize_t at_offset(int fd, Buffer buffer, size_t length, off_t offset, Transfer transfer) {
  OpenFile* file = file_of(fd);
  if (file == nullptr)
    return -1;
  if (offset < 0)
    return fail_with(EINVAL);
  int64_t position = Api->fs_tell(file->handle);
  if (position < 0 || Api->fs_seek(file->handle, offset, SEEK_SET) != 0)
    return fail_with_last_error();
  file->last = tavix::stdc::Transfer::kNone;
  ssize_t result = transfer(*file, buffer, length);
  int saved = errno;
  Api->fs_seek(file->handle, position, SEEK_SET);
  file->last = tavix::stdc::Transfer::kNone;
  errno = saved;
  return result;
}

}  // namespace

}  // namespace tavix::stdc

using namespace tavix::stdc;

extern "C" {

_READ_WRITE_RETURN_TYPE read(int fd, void* buffer, size_t length) {
  Descriptor* descriptor = open_descriptor(fd);
  if (descriptor == nullptr)
    return -1;
  switch (descriptor->kind) {
    case DescriptorKind::kInput:
      return read_input(static_cast<char*>(buffer), length);
    case DescriptorKind::kFile:
      return read_file(*descriptor->file, buffer, length);
    default:
      return fail_with(EBADF);
  }
}

_READ_WRITE_RETURN_TYPE write(int fd, const void* data, size_t length) {
  Descriptor* descriptor = open_descriptor(fd);
  if (descriptor == nullptr)
    return -1;
  switch (descriptor->kind) {
    case DescriptorKind::kConsole:
      if (fd != STDOUT_FILENO)
        fflush(stdout);
      return console_write(data, length);
    case DescriptorKind::kFile:
      return write_file(*descriptor->file, data, length);
    default:
      return fail_with(EBADF);
  }
}

ssize_t pread(int fd, void* buffer, size_t length, off_t offset) {
  return at_offset(fd, buffer, length, offset, read_file);
}

ssize_t pwrite(int fd, const void* data, size_t length, off_t offset) {
  return at_offset(fd, data, length, offset, write_file);
}

// Every write is with the host already; what remains is the host's flush.
int fsync(int fd) {
  Descriptor* descriptor = open_descriptor(fd);
  if (descriptor == nullptr)
    return -1;
  if (descriptor->kind != DescriptorKind::kFile)
    return fail_with(EINVAL);
  return Api->fs_flush(descriptor->file->handle) == 0 ? 0 : fail_with_last_error();
}

int fdatasync(int fd) {
  return fsync(fd);
}

}  // extern "C"
