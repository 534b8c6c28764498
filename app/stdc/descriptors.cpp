// newlib's descriptor functions on the table's file slots: the descriptor
// table, opening, closing, duplicating, seeking and what fstat and fcntl
// ask. Reading and writing are in transfers.cpp.
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "descriptor_table.h"

using tavix::app::Api;

namespace tavix::stdc {

namespace {

// As many open files as the host has handles, and descriptors for them all
// beside the three standard ones.
constexpr int kOpenFileCount = 64;
constexpr int kDescriptorCount = 3 + kOpenFileCount;
std::array<OpenFile, kOpenFileCount> OpenFiles{};
std::array<Descriptor, kDescriptorCount> Descriptors = {
    Descriptor{DescriptorKind::kInput, nullptr}, Descriptor{DescriptorKind::kConsole, nullptr},
    Descriptor{DescriptorKind::kConsole, nullptr}};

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

// The lowest closed descriptor from `from` on, or -1 with errno EMFILE.
int free_descriptor(int from) {
  for (int fd = from < 0 ? 0 : from; fd < kDescriptorCount; ++fd)
    if (Descriptors[static_cast<size_t>(fd)].kind == DescriptorKind::kClosed)
      return fd;
  return fail_with(EMFILE);
}

OpenFile* unused_open_file() {
  for (OpenFile& file : OpenFiles)
    if (file.handle == 0)
      return &file;
  return nullptr;
}

// Drops one reference; the last closes the host's handle.
int release(OpenFile& file) {
  if (--file.references > 0)
    return 0;
  OpenFile closing = file;
  file = OpenFile{};
  int result = Api->fs_close(closing.handle) == 0 ? 0 : fail_with_last_error();
  if (closing.remove_path != nullptr) {
    Api->fs_remove(closing.remove_path);
    free(closing.remove_path);
  }
  return result;
}

int close_descriptor(Descriptor& descriptor) {
  Descriptor closing = descriptor;
  descriptor = Descriptor{};
  return closing.kind == DescriptorKind::kFile ? release(*closing.file) : 0;
}

// Makes `to` another name of what `from` is.
int duplicate(Descriptor& from, int to) {
  Descriptor& target = Descriptors[static_cast<size_t>(to)];
  if (&target == &from)
    return to;
  if (target.kind != DescriptorKind::kClosed)
    close_descriptor(target);
  target = from;
  if (from.kind == DescriptorKind::kFile)
    ++from.file->references;
  return to;
}

// Whether an open failed because the path is a directory, which the hosts
// say differently (Linux: a device error; Windows: access denied).
bool is_directory_refusal(const char* path, uint64_t status) {
  if (status != EFI_DEVICE_ERROR && status != EFI_ACCESS_DENIED)
    return false;
  path_entry entry;
  return Api->fs_stat_path(path, &entry) == EFI_SUCCESS && entry.directory != 0;
}

int64_t file_length(OpenFile& file) {
  int64_t position = Api->fs_tell(file.handle);
  if (position < 0 || Api->fs_seek(file.handle, 0, SEEK_END) != 0)
    return -1;
  int64_t length = Api->fs_tell(file.handle);
  Api->fs_seek(file.handle, position, SEEK_SET);
  file.last = Transfer::kNone;
  return length;
}

}  // namespace

Descriptor* open_descriptor(int fd) {
  if (fd < 0 || fd >= kDescriptorCount ||
      Descriptors[static_cast<size_t>(fd)].kind == DescriptorKind::kClosed) {
    fail_with(EBADF);
    return nullptr;
  }
  return &Descriptors[static_cast<size_t>(fd)];
}

OpenFile* file_of(int fd) {
  Descriptor* descriptor = open_descriptor(fd);
  if (descriptor == nullptr)
    return nullptr;
  if (descriptor->kind != DescriptorKind::kFile) {
    fail_with(EBADF);
    return nullptr;
  }
  return descriptor->file;
}

void turn_to(OpenFile& file, Transfer next) {
  if (file.last != Transfer::kNone && file.last != next)
    Api->fs_seek(file.handle, 0, SEEK_CUR);
  file.last = next;
}

int descriptor_attach(tavix_handle handle, int flags, char* remove_path) {
  int fd = free_descriptor(3);
  OpenFile* file = fd < 0 ? nullptr : unused_open_file();
  if (file == nullptr) {
    Api->fs_close(handle);
    if (remove_path != nullptr)
      Api->fs_remove(remove_path);
    free(remove_path);
    return fail_with(EMFILE);
  }
  *file = OpenFile{handle, flags, Transfer::kNone, remove_path, 1};
  Descriptors[static_cast<size_t>(fd)] = Descriptor{DescriptorKind::kFile, file};
  return fd;
}

void descriptors_remove_temporary() {
  for (OpenFile& file : OpenFiles) {
    if (file.handle == 0 || file.remove_path == nullptr)
      continue;
    for (Descriptor& descriptor : Descriptors)
      if (descriptor.kind == DescriptorKind::kFile && descriptor.file == &file)
        descriptor = Descriptor{};
    file.references = 1;
    release(file);
  }
}

}  // namespace tavix::stdc

using namespace tavix::stdc;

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
    return is_directory_refusal(path, status) ? fail_with(EISDIR)
                                              : fail_with_path_status(path, status);
  return descriptor_attach(handle, flags, nullptr);
}

int close(int fd) {
  Descriptor* descriptor = open_descriptor(fd);
  return descriptor != nullptr ? close_descriptor(*descriptor) : -1;
}

int dup(int fd) {
  Descriptor* descriptor = open_descriptor(fd);
  if (descriptor == nullptr)
    return -1;
  int to = free_descriptor(0);
  return to < 0 ? -1 : duplicate(*descriptor, to);
}

int dup2(int fd, int to) {
  Descriptor* descriptor = open_descriptor(fd);
  if (descriptor == nullptr)
    return -1;
  if (to < 0 || to >= kDescriptorCount)
    return fail_with(EBADF);
  return duplicate(*descriptor, to);
}

off_t lseek(int fd, off_t offset, int whence) {
  Descriptor* descriptor = open_descriptor(fd);
  if (descriptor == nullptr)
    return -1;
  if (descriptor->kind != DescriptorKind::kFile)
    return fail_with(ESPIPE);
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
    return fail_with(EINVAL);
  OpenFile& file = *descriptor->file;
  file.last = Transfer::kNone;
  if (Api->fs_seek(file.handle, offset, whence) != 0)
    return fail_with_last_error();
  int64_t position = Api->fs_tell(file.handle);
  return position >= 0 ? position : fail_with_last_error();
}

int fstat(int fd, struct stat* record) {
  Descriptor* descriptor = open_descriptor(fd);
  if (descriptor == nullptr)
    return -1;
  *record = {};
  record->st_nlink = 1;
  if (descriptor->kind != DescriptorKind::kFile) {
    record->st_mode = S_IFCHR | 0600;
    // stdio sizes its buffer by this: large where input comes in blocks.
    if (descriptor->kind == DescriptorKind::kInput && input_read_in_blocks())
      record->st_blksize = kFileBuffer;
    return 0;
  }
  int64_t length = file_length(*descriptor->file);
  if (length < 0)
    return fail_with_last_error();
  record->st_mode = S_IFREG | 0644;
  record->st_size = length;
  record->st_blksize = kFileBuffer;
  return 0;
}

// Whether the console is a terminal is the host's secret.
int isatty(int fd) {
  Descriptor* descriptor = open_descriptor(fd);
  if (descriptor != nullptr)
    fail_with(ENOTTY);
  return 0;
}

// What fdopen and its kin ask: the open flags, and F_DUPFD; close-on-exec
// means nothing where nothing executes.
int fcntl(int fd, int command, ...) {
  Descriptor* descriptor = open_descriptor(fd);
  if (descriptor == nullptr)
    return -1;
  switch (command) {
    case F_GETFL:
      if (descriptor->kind == DescriptorKind::kFile)
        return descriptor->file->flags;
      return descriptor->kind == DescriptorKind::kInput ? O_RDONLY : O_WRONLY;
    case F_GETFD:
    case F_SETFD:
      return 0;
    case F_DUPFD: {
      va_list rest;
      va_start(rest, command);
      int from = va_arg(rest, int);
      va_end(rest);
      if (from < 0 || from >= kDescriptorCount)
        return fail_with(EINVAL);
      int to = free_descriptor(from);
      return to < 0 ? -1 : duplicate(*descriptor, to);
    }
    default:
      return fail_with(EINVAL);
  }
}

}  // extern "C"
