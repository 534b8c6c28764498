// File handle slots: msvcrt streams opened by wide path, checked against
// Files on every call, failures kept in FsError as status values.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <limits>

#include "files_report.h"
#include "files_slots.h"
#include "files_state.h"
#include "fs_errors.h"
#include "fs_mode.h"
#include "host_common/open_flags.h"
#include "wide_path.h"
#include "wide_text.h"

namespace qorven {

// errno is cleared before each library call whose failure it explains: a
// call that fails without setting it then counts as a device error, not as
// whatever failed before it.

namespace {

// A handle is the stream's own address, so only a value found in Files may be turned back into a
// stream; any other would be used as a FILE pointer.
FILE* stream_of(tavix_handle handle) {
  return reinterpret_cast<FILE*>(handle);
}

tavix_handle handle_of(FILE* stream) {
  return reinterpret_cast<tavix_handle>(stream);
}

// The slot of a handle, or -1 after recording the invalid handle.
int checked_slot(tavix_handle handle) {
  const int slot = files_slot(handle);
  if (slot < 0)
    FsError = EFI_INVALID_PARAMETER;
  return slot;
}

// The msvcrt descriptor's own flags for a system handle opened by flags.
int descriptor_mode(uint32_t flags) {
  const bool reads = (flags & FS_OPEN_READ) != 0;
  const bool writes = (flags & FS_OPEN_WRITE) != 0;
  int mode = _O_BINARY | (reads && writes ? _O_RDWR : writes ? _O_WRONLY : _O_RDONLY);
  if (flags & FS_OPEN_APPEND)
    mode |= _O_APPEND;
  return mode;
}

DWORD creation(uint32_t flags) {
  // Exclusive is tested first, so it wins over truncate. Create with truncate gives CREATE_ALWAYS,
  // which empties an existing file or makes a new one; truncate alone gives TRUNCATE_EXISTING,
  // which fails when the file is missing.
  if (flags & FS_OPEN_EXCLUSIVE)
    return CREATE_NEW;
  if (flags & FS_OPEN_CREATE)
    return (flags & FS_OPEN_TRUNCATE) != 0 ? CREATE_ALWAYS : OPEN_ALWAYS;
  return (flags & FS_OPEN_TRUNCATE) != 0 ? TRUNCATE_EXISTING : OPEN_EXISTING;
}

// Opened so that others may read, write, remove and rename the file while
// it is open, as on Linux (msvcrt's own open does not let it be removed or
// renamed). A descriptor for the handle, or -1 with errno set.
int open_shared(const wchar_t* path, uint32_t flags) {
  const DWORD access = ((flags & FS_OPEN_READ) != 0 ? GENERIC_READ : 0) |
                       ((flags & FS_OPEN_WRITE) != 0 ? GENERIC_WRITE : 0);
  HANDLE file = CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, creation(flags), FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    errno = fs_create_error(GetLastError());
    return -1;
  }
  // On success the descriptor owns the system handle, and closing it closes the file. On failure
  // the handle is still ours, hence the CloseHandle below, with errno set only after it.
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), descriptor_mode(flags));
  if (descriptor < 0) {
    CloseHandle(file);
    errno = kErrorTooManyFiles;
  }
  return descriptor;
}

const wchar_t* stream_mode(uint32_t flags) {
  // The mode only has to match the descriptor's access: creation() has already settled making and
  // emptying the file, and appending travels in the descriptor as _O_APPEND, so neither shows
  // here.
  if ((flags & FS_OPEN_READ) == 0)
    return L"wb";
  return (flags & FS_OPEN_WRITE) != 0 ? L"r+b" : L"rb";
}

// Wraps an open descriptor in a stream; the status of the failure, if any.
tavix_status wrap_descriptor(int descriptor, uint32_t flags, FILE** stream) {
  errno = 0;
  *stream = _wfdopen(descriptor, stream_mode(flags));
  if (*stream != nullptr)
    return EFI_SUCCESS;
  // Saved before _close, which may set errno itself and hide why _wfdopen failed.
  const int error = errno;
  if (_close(descriptor) != 0)
    files_report("TAVIX Windows: failed to close file after fdopen error.\n");
  return fs_open_status(error);
}

// Whether a read or write has anything to move; when not, FsError says why
// (0 for an empty transfer).
bool transfer_wanted(const void* buffer, uint64_t size, uint64_t count, tavix_handle file) {
  if (checked_slot(file) < 0)
    return false;
  // Tested before the buffer, so that an empty transfer with a null buffer succeeds, and before
  // the division below, which needs a nonzero size.
  if (size == 0 || count == 0) {
    FsError = 0;
    return false;
  }
  // Dividing avoids the very overflow it looks for: with size 8 the limit is 2^61 - 1 items, so a
  // count of 2^61, whose byte total would wrap to 0, is refused.
  if (buffer == nullptr || count > std::numeric_limits<uint64_t>::max() / size) {
    FsError = EFI_INVALID_PARAMETER;
    return false;
  }
  return true;
}

}  // namespace

TAVIX_CALL tavix_handle fs_open(const char* path, const char* mode) {
  WideMode wide_mode;
  if (!fs_open_mode(mode, &wide_mode)) {
    FsError = EFI_INVALID_PARAMETER;
    return 0;
  }
  // Found before the file is opened, so that a full table cannot leave a file created or emptied
  // by an open that then fails.
  const int slot = files_free_slot();
  if (slot < 0) {
    FsError = EFI_OUT_OF_RESOURCES;
    return 0;
  }
  if (path == nullptr || path[0] == 0) {
    FsError = EFI_INVALID_PARAMETER;
    return 0;
  }
  const WidePath wide = fs_path(path);
  if (!wide)
    return 0;
  errno = 0;
  FILE* stream = _wfopen(wide_text(wide), wide_text(wide_mode.text));
  if (stream == nullptr) {
    fs_failure(errno);
    return 0;
  }
  files_store(slot, handle_of(stream));
  FsError = 0;
  return handle_of(stream);
}

TAVIX_CALL tavix_status fs_open_flags(const char* path, uint32_t flags, tavix_handle* out) {
  if (out == nullptr)
    return EFI_INVALID_PARAMETER;
  *out = 0;
  if (path == nullptr || !open_flags_valid(flags))
    return EFI_INVALID_PARAMETER;
  const int slot = files_free_slot();
  if (slot < 0)
    return EFI_OUT_OF_RESOURCES;
  if (path[0] == 0) {
    FsError = EFI_INVALID_PARAMETER;
    return EFI_INVALID_PARAMETER;
  }
  const WidePath wide = fs_path(path);
  if (!wide)
    return FsError;
  errno = 0;
  const int descriptor = open_shared(wide_text(wide), flags);
  if (descriptor < 0)
    return fs_open_status(errno);
  FILE* stream = nullptr;
  const tavix_status wrapped = wrap_descriptor(descriptor, flags, &stream);
  if (wrapped != EFI_SUCCESS)
    return wrapped;
  files_store(slot, handle_of(stream));
  *out = handle_of(stream);
  return EFI_SUCCESS;
}

TAVIX_CALL int32_t fs_close(tavix_handle file) {
  const int slot = checked_slot(file);
  if (slot < 0)
    return -1;
  // Freed before fclose, because the stream is gone even when fclose reports a failure: the handle
  // must not pass checked_slot again.
  Files[static_cast<size_t>(slot)] = 0;
  errno = 0;
  if (std::fclose(stream_of(file)) != 0) {
    const uint64_t earlier = FileFailures[static_cast<size_t>(slot)];
    // When fclose fails without setting errno, a status kept earlier for this slot is reported in
    // place of the device error that errno 0 would give.
    if (errno != 0 || earlier == 0)
      return fs_failure(errno);
    FsError = earlier;
    return -1;
  }
  FsError = 0;
  return 0;
}

TAVIX_CALL uint64_t fs_read(void* buffer, uint64_t size, uint64_t count, tavix_handle file) {
  if (!transfer_wanted(buffer, size, count, file))
    return 0;
  FILE* stream = stream_of(file);
  errno = 0;
  const uint64_t items = std::fread(buffer, size, count, stream);
  // A short count alone is no failure: at the end of the file fewer items come back with FsError
  // 0. The stream's error flag stays set until fs_seek clears it, so a read after a failed one
  // reports failure too.
  if (std::ferror(stream))
    fs_failure(errno);
  else
    FsError = 0;
  return items;
}

TAVIX_CALL uint64_t fs_write(const void* buffer, uint64_t size, uint64_t count, tavix_handle file) {
  if (!transfer_wanted(buffer, size, count, file))
    return 0;
  errno = 0;
  const uint64_t items = std::fwrite(buffer, size, count, stream_of(file));
  if (items < count)
    fs_write_failure(files_slot(file), errno);
  else
    FsError = 0;
  return items;
}

TAVIX_CALL int32_t fs_seek(tavix_handle file, int64_t offset, int32_t origin) {
  const int slot = checked_slot(file);
  if (slot < 0)
    return -1;
  // The cast lets one test cover both ends: an origin of -1 becomes 4294967295, which is above
  // SEEK_END.
  if (static_cast<uint32_t>(origin) > SEEK_END) {
    FsError = EFI_INVALID_PARAMETER;
    return -1;
  }
  FILE* stream = stream_of(file);
  errno = 0;
  if (_fseeki64(stream, offset, origin) != 0)
    return fs_failure(errno);
  // The clearerr below would make fs_error forget an earlier failure, so it is noted in FileErrors
  // first: reading can go on after the seek while fs_error still answers 1.
  if (std::ferror(stream))
    FileErrors[static_cast<size_t>(slot)] = 1;
  std::clearerr(stream);
  FsError = 0;
  return 0;
}

TAVIX_CALL int64_t fs_tell(tavix_handle file) {
  if (checked_slot(file) < 0)
    return -1;
  errno = 0;
  const int64_t position = _ftelli64(stream_of(file));
  if (position < 0) {
    fs_failure(errno);
    return position;
  }
  FsError = 0;
  return position;
}

TAVIX_CALL int32_t fs_eof(tavix_handle file) {
  if (checked_slot(file) < 0)
    return 0;
  return std::feof(stream_of(file)) ? 1 : 0;
}

TAVIX_CALL int32_t fs_error(tavix_handle file) {
  const int slot = checked_slot(file);
  if (slot < 0)
    return 1;
  return FileErrors[static_cast<size_t>(slot)] != 0 || std::ferror(stream_of(file)) ? 1 : 0;
}

TAVIX_CALL int32_t fs_getchar(tavix_handle file) {
  if (checked_slot(file) < 0)
    return -1;
  FILE* stream = stream_of(file);
  errno = 0;
  // The end of the file returns EOF with FsError 0, so a caller tells it from a failed read by
  // FsError, not by the result.
  const int byte = std::fgetc(stream);
  if (std::ferror(stream))
    return fs_failure(errno);
  FsError = 0;
  return byte;
}

TAVIX_CALL int32_t fs_putchar(int32_t byte, tavix_handle file) {
  if (checked_slot(file) < 0)
    return -1;
  errno = 0;
  const int written = std::fputc(byte, stream_of(file));
  // fputc returns the byte as an unsigned char, so writing -1 yields 255 and is not taken for EOF.
  if (written == EOF)
    return fs_write_failure(files_slot(file), errno);
  FsError = 0;
  return written;
}

TAVIX_CALL int32_t fs_flush(tavix_handle file) {
  if (file != 0) {
    if (checked_slot(file) < 0)
      return -1;
    errno = 0;
    if (std::fflush(stream_of(file)) != 0)
      return fs_write_failure(files_slot(file), errno);
    FsError = 0;
    return 0;
  }
  // Handle 0 flushes the open slots in turn and stops at the first stream that fails, leaving
  // those after it unflushed.
  errno = 0;
  for (const tavix_handle open : Files) {
    if (open != 0 && std::fflush(stream_of(open)) != 0)
      return fs_failure(errno);
  }
  FsError = 0;
  return 0;
}

// Asking does not reset the status. On a valid handle fs_eof and fs_error leave it alone too, so
// it still tells of the call before them.
TAVIX_CALL uint64_t fs_last_error() {
  return FsError;
}

}  // namespace qorven
