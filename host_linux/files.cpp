// File handle slots: buffered streams behind a table of at most 64 handles.
#include "files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>

#include "host.h"
#include "host_common/open_flags.h"
#include "record_store.h"

namespace qorven {

std::atomic<uint64_t> LastError{0};

namespace {

constexpr size_t kFileSlots = 64;

// A slot is reserved while its stream is being opened (so that a slow open
// neither holds the lock nor loses its slot), counts the slots that are using
// its stream outside the lock, and is closing while fs_close waits for them.
struct FileSlot {
  tavix_handle handle;
  bool reserved;
  bool closing;
  uint32_t users;
};

std::array<FileSlot, kFileSlots> Files;
std::mutex FilesLock;
std::condition_variable FilesIdle;

FILE* stream_of(tavix_handle handle) {
  return reinterpret_cast<FILE*>(handle);
}

// Index of the open, not closing slot that holds `handle`; FilesLock held.
int slot_find(tavix_handle handle) {
  if (handle == 0)
    return -1;
  for (size_t i = 0; i < kFileSlots; ++i) {
    if (Files[i].handle == handle && !Files[i].closing)
      return static_cast<int>(i);
  }
  return -1;
}

// Takes the lowest free slot for an open in progress; -1 when all are taken.
int slot_reserve() {
  std::lock_guard lock(FilesLock);
  for (size_t i = 0; i < kFileSlots; ++i) {
    if (Files[i].handle == 0 && !Files[i].reserved) {
      Files[i].reserved = true;
      return static_cast<int>(i);
    }
  }
  return -1;
}

void slot_release(int slot) {
  std::lock_guard lock(FilesLock);
  Files[slot].reserved = false;
}

tavix_handle slot_store(int slot, FILE* stream) {
  tavix_handle handle = reinterpret_cast<tavix_handle>(stream);
  std::lock_guard lock(FilesLock);
  Files[slot] = FileSlot{handle, false, false, 0};
  return handle;
}

// Frees the slot of `handle` once no other slot is using its stream and
// hands the stream back for closing; null when the handle is not open.
FILE* slot_take(tavix_handle handle) {
  std::unique_lock lock(FilesLock);
  int slot = slot_find(handle);
  if (slot < 0)
    return nullptr;
  Files[slot].closing = true;
  FilesIdle.wait(lock, [slot] { return Files[slot].users == 0; });
  Files[slot] = FileSlot{};
  return stream_of(handle);
}

// Keeps an open handle's stream from being closed while a slot uses it
// outside FilesLock; empty when the value is not an open handle.
class FileLease {
 public:
  static FileLease of(tavix_handle handle) {
    std::lock_guard lock(FilesLock);
    return FileLease(slot_find(handle));
  }
  static FileLease none() { return FileLease(-1); }
  static FileLease at(size_t index) {
    std::lock_guard lock(FilesLock);
    bool open = Files[index].handle != 0 && !Files[index].closing;
    return FileLease(open ? static_cast<int>(index) : -1);
  }
  FileLease(const FileLease&) = delete;
  FileLease& operator=(const FileLease&) = delete;
  FileLease(FileLease&& other) noexcept : slot_(other.slot_), stream_(other.stream_) {
    other.slot_ = -1;
  }
  ~FileLease() {
    if (slot_ < 0)
      return;
    std::lock_guard lock(FilesLock);
    if (--Files[slot_].users == 0 && Files[slot_].closing)
      FilesIdle.notify_all();
  }
  explicit operator bool() const { return slot_ >= 0; }
  FILE* stream() const { return stream_; }

 private:
  // FilesLock held.
  explicit FileLease(int slot) : slot_(slot), stream_(nullptr) {
    if (slot_ < 0)
      return;
    ++Files[slot_].users;
    stream_ = stream_of(Files[slot_].handle);
  }
  int slot_;
  FILE* stream_;
};

// A read or write of size * count bytes (neither 0) that the buffer could
// really hold; fread and fwrite do not check the product for overflow.
bool transfer_valid(const void* buffer, uint64_t size, uint64_t count) {
  if (count > std::numeric_limits<size_t>::max() / size)
    return false;
  return buffer != nullptr;
}

// The lease of a transfer's stream when its handle and sizes are sound;
// otherwise an empty lease, with LastError saying which was not.
FileLease transfer_lease(tavix_handle handle, const void* buffer, uint64_t size, uint64_t count) {
  FileLease file = FileLease::of(handle);
  if (!file) {
    LastError = EBADF;
    return file;
  }
  if (!transfer_valid(buffer, size, count)) {
    LastError = EINVAL;
    return FileLease::none();
  }
  return file;
}

int open_mode(uint32_t flags) {
  bool reads = flags & FS_OPEN_READ;
  bool writes = flags & FS_OPEN_WRITE;
  int mode = reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  if (flags & FS_OPEN_CREATE)
    mode |= O_CREAT;
  if (flags & FS_OPEN_EXCLUSIVE)
    mode |= O_EXCL;
  if (flags & FS_OPEN_TRUNCATE)
    mode |= O_TRUNC;
  if (flags & FS_OPEN_APPEND)
    mode |= O_APPEND;
  return mode;
}

// Append and truncation already live in the descriptor.
const char* stream_mode(uint32_t flags) {
  bool reads = flags & FS_OPEN_READ;
  bool writes = flags & FS_OPEN_WRITE;
  return reads && writes ? "r+" : writes ? "w" : "r";
}

tavix_status open_stream(const char* path, uint32_t flags, FILE** stream) {
  errno = 0;
  int descriptor = open(path, open_mode(flags), 0666);
  if (descriptor < 0)
    return files_failure_status();
  errno = 0;
  *stream = fdopen(descriptor, stream_mode(flags));
  if (*stream != nullptr)
    return EFI_SUCCESS;
  int error = files_error_number(errno);
  if (close(descriptor) != 0) {
    std::fputs("TAVIX Linux: failed to close file after fdopen error\n", stderr);
  }
  return files_status(error);
}

TAVIX_CALL tavix_handle fs_open(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr)
    return 0;
  int slot = slot_reserve();
  if (slot < 0) {
    LastError = EMFILE;
    return 0;
  }
  errno = 0;
  FILE* stream = std::fopen(path, mode);
  if (stream == nullptr) {
    slot_release(slot);
    files_fail(errno);
    return 0;
  }
  LastError = 0;
  return slot_store(slot, stream);
}

TAVIX_CALL tavix_status fs_open_flags(const char* path, uint32_t flags, tavix_handle* out) {
  if (out == nullptr)
    return EFI_INVALID_PARAMETER;
  record_store(out, tavix_handle{0});
  if (path == nullptr || path[0] == '\0' || !open_flags_valid(flags)) {
    return EFI_INVALID_PARAMETER;
  }
  int slot = slot_reserve();
  if (slot < 0)
    return EFI_OUT_OF_RESOURCES;
  FILE* stream = nullptr;
  tavix_status status = open_stream(path, flags, &stream);
  if (status != EFI_SUCCESS) {
    slot_release(slot);
    return status;
  }
  record_store(out, slot_store(slot, stream));
  return EFI_SUCCESS;
}

TAVIX_CALL int32_t fs_close(tavix_handle handle) {
  FILE* stream = slot_take(handle);
  if (stream == nullptr) {
    LastError = EBADF;
    return -1;
  }
  errno = 0;
  if (std::fclose(stream) != 0) {
    files_fail(errno);
    return -1;
  }
  LastError = 0;
  return 0;
}

TAVIX_CALL uint64_t fs_read(void* buffer, uint64_t size, uint64_t count, tavix_handle handle) {
  // Nothing to move: not even the handle is looked at, and a null buffer is
  // never passed on to the system library.
  if (size == 0 || count == 0)
    return 0;
  FileLease file = transfer_lease(handle, buffer, size, count);
  if (!file)
    return 0;
  errno = 0;
  size_t items = std::fread(buffer, size, count, file.stream());
  if (std::ferror(file.stream()))
    files_fail(errno);
  return items;
}

TAVIX_CALL uint64_t fs_write(const void* buffer, uint64_t size, uint64_t count,
                             tavix_handle handle) {
  if (size == 0 || count == 0)
    return 0;
  FileLease file = transfer_lease(handle, buffer, size, count);
  if (!file)
    return 0;
  errno = 0;
  size_t items = std::fwrite(buffer, size, count, file.stream());
  if (items < count && std::ferror(file.stream()))
    files_fail(errno);
  return items;
}

TAVIX_CALL int32_t fs_seek(tavix_handle handle, int64_t offset, int32_t origin) {
  FileLease file = FileLease::of(handle);
  if (!file) {
    LastError = EBADF;
    return -1;
  }
  errno = 0;
  if (fseeko(file.stream(), offset, origin) != 0) {
    files_fail(errno);
    return -1;
  }
  return 0;
}

TAVIX_CALL int64_t fs_tell(tavix_handle handle) {
  FileLease file = FileLease::of(handle);
  if (!file) {
    LastError = EBADF;
    return -1;
  }
  errno = 0;
  off_t position = ftello(file.stream());
  if (position < 0) {
    files_fail(errno);
    return -1;
  }
  return position;
}

TAVIX_CALL int32_t fs_eof(tavix_handle handle) {
  FileLease file = FileLease::of(handle);
  if (!file) {
    LastError = EBADF;
    return 0;
  }
  return std::feof(file.stream()) ? 1 : 0;
}

// A value that is not an open handle reports an error, so that a caller
// testing fs_error after a failed call sees one.
TAVIX_CALL int32_t fs_error(tavix_handle handle) {
  FileLease file = FileLease::of(handle);
  if (!file) {
    LastError = EBADF;
    return 1;
  }
  return std::ferror(file.stream()) ? 1 : 0;
}

int32_t flush_stream(const FileLease& file) {
  errno = 0;
  if (std::fflush(file.stream()) == 0)
    return 0;
  files_fail(errno);
  return -1;
}

int32_t flush_all() {
  int32_t result = 0;
  for (size_t i = 0; i < kFileSlots; ++i) {
    FileLease file = FileLease::at(i);
    if (file && flush_stream(file) != 0)
      result = -1;
  }
  return result;
}

TAVIX_CALL int32_t fs_flush(tavix_handle handle) {
  if (handle == 0)
    return flush_all();
  FileLease file = FileLease::of(handle);
  if (!file) {
    LastError = EBADF;
    return -1;
  }
  return flush_stream(file);
}

TAVIX_CALL int32_t fs_getchar(tavix_handle handle) {
  FileLease file = FileLease::of(handle);
  if (!file) {
    LastError = EBADF;
    return -1;
  }
  return std::fgetc(file.stream());
}

TAVIX_CALL int32_t fs_putchar(int32_t byte, tavix_handle handle) {
  FileLease file = FileLease::of(handle);
  if (!file) {
    LastError = EBADF;
    return -1;
  }
  return std::fputc(byte, file.stream());
}

TAVIX_CALL uint64_t fs_last_error() {
  return LastError;
}

}  // namespace

void files_fail(int error) {
  LastError = static_cast<uint64_t>(files_error_number(error));
}

// Streams an earlier run left open are closed, so that every run starts
// with all 64 slots free, as a fresh process would. No application thread
// runs yet.
void files_reset() {
  for (size_t i = 0; i < kFileSlots; ++i) {
    FILE* stream = slot_take(Files[i].handle);
    if (stream != nullptr)
      std::fclose(stream);
  }
  LastError = 0;
}

void files_fill_table(tavix_api& api) {
  api.fs_open = fs_open;
  api.fs_open_flags = fs_open_flags;
  api.fs_close = fs_close;
  api.fs_read = fs_read;
  api.fs_write = fs_write;
  api.fs_seek = fs_seek;
  api.fs_tell = fs_tell;
  api.fs_eof = fs_eof;
  api.fs_error = fs_error;
  api.fs_flush = fs_flush;
  api.fs_getchar = fs_getchar;
  api.fs_putchar = fs_putchar;
  api.fs_last_error = fs_last_error;
}

}  // namespace qorven
