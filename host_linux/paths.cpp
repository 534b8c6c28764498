// Path, directory and drive slots over the system's path calls.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <string>

#include "dir_cursor.h"
#include "files.h"
#include "host.h"
#include "record_store.h"

namespace qorven {
namespace {

constexpr size_t kShortNameMax = sizeof(path_entry::name) - 1;
constexpr size_t kLongNameMax = 765;
constexpr off_t kFourGiB = off_t{1} << 32;
constexpr uint32_t kBatchCapacityMax = 64;

// The one fs_readdir listing of the process; ListingLock keeps a worker and
// the main thread from reading or closing it at the same time.
DIR* Directory = nullptr;
char DirectoryPath[4096];
std::mutex ListingLock;

bool is_dot_entry(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// FAT directory date and time of `seconds` in local time; both stay 0 when
// the time has no such form.
void set_modification_stamp(path_entry& entry, time_t seconds) {
  struct tm local;
  if (localtime_r(&seconds, &local) == nullptr)
    return;
  int64_t year = int64_t{local.tm_year} + 1900;
  if (year < 1980 || year > 2107)
    return;
  entry.date =
      static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  entry.time =
      static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

// What a path entry says of a file of 4 GiB or more, whose length its 32
// bits cannot hold: fs_stat_path refuses it, a listing shows it with the
// largest length, so that it and the entries after it are still listed.
enum class LargeFile { kRefused, kLargestLength };

// Makes a path entry from followed metadata; 0, or the error number of a
// refusal, in which case the entry is not touched.
int fill_path_entry(path_entry& entry, const char* name, const struct stat& metadata,
                    LargeFile large) {
  bool directory = S_ISDIR(metadata.st_mode);
  if (!directory && !S_ISREG(metadata.st_mode))
    return EOPNOTSUPP;
  size_t length = strnlen(name, kShortNameMax + 1);
  if (length > kShortNameMax)
    return EOVERFLOW;
  if (!directory && metadata.st_size >= kFourGiB && large == LargeFile::kRefused)
    return EOVERFLOW;
  std::memset(&entry, 0, sizeof entry);
  std::memcpy(entry.name, name, length);
  entry.directory = directory ? 1 : 0;
  entry.size = directory ? 0 : static_cast<uint32_t>(std::min(metadata.st_size, kFourGiB - 1));
  set_modification_stamp(entry, metadata.st_mtim.tv_sec);
  return 0;
}

int fill_listing_entry(path_entry& entry, const char* name, const struct stat& metadata) {
  return fill_path_entry(entry, name, metadata, LargeFile::kLargestLength);
}

int fill_listing_entry(path_entry_long& entry, const char* name, const struct stat& metadata) {
  path_entry made;
  int error = fill_path_entry(made, "", metadata, LargeFile::kLargestLength);
  if (error != 0)
    return error;
  size_t length = strnlen(name, kLongNameMax + 1);
  if (length > kLongNameMax)
    return EOVERFLOW;
  std::memset(&entry, 0, sizeof entry);
  std::memcpy(entry.name, name, length);
  entry.size = made.size;
  entry.directory = made.directory;
  entry.date = made.date;
  entry.time = made.time;
  return 0;
}

TAVIX_CALL tavix_status fs_stat_path(const char* path, path_entry* entry) {
  if (path == nullptr || entry == nullptr)
    return EFI_INVALID_PARAMETER;
  struct stat metadata;
  errno = 0;
  if (stat(path, &metadata) != 0)
    return files_failure_status();
  path_entry made;
  int refusal = fill_path_entry(made, "", metadata, LargeFile::kRefused);
  if (refusal == 0)
    record_store(entry, made);
  return files_status(refusal);
}

TAVIX_CALL tavix_status fs_make_dir_status(const char* path) {
  if (path == nullptr)
    return EFI_INVALID_PARAMETER;
  errno = 0;
  if (mkdir(path, 0777) != 0)
    return files_failure_status();
  return EFI_SUCCESS;
}

// A null path fails as the kernel reports a bad address; the library's
// path functions must not be handed one.
int32_t path_fault() {
  LastError = EFAULT;
  return -1;
}

template <typename Call>
int32_t path_call(Call call) {
  errno = 0;
  if (call() == 0)
    return 0;
  files_fail(errno);
  return -1;
}

TAVIX_CALL int32_t fs_mkdir(const char* path) {
  if (path == nullptr)
    return path_fault();
  return path_call([path] { return mkdir(path, 0777); });
}

TAVIX_CALL int32_t fs_rmdir(const char* path) {
  if (path == nullptr)
    return path_fault();
  return path_call([path] { return rmdir(path); });
}

TAVIX_CALL int32_t fs_remove(const char* path) {
  if (path == nullptr)
    return path_fault();
  return path_call([path] { return std::remove(path); });
}

TAVIX_CALL int32_t fs_rename(const char* from, const char* to) {
  if (from == nullptr || to == nullptr)
    return path_fault();
  return path_call([from, to] { return std::rename(from, to); });
}

TAVIX_CALL int32_t fs_chdir(const char* path) {
  if (path == nullptr)
    return path_fault();
  return path_call([path] { return chdir(path); });
}

// The next entry other than "." and ".."; null at the end or on an error,
// which errno then tells apart (0 at the end).
dirent* next_entry(DIR* directory) {
  for (;;) {
    errno = 0;
    dirent* entry = readdir(directory);
    if (entry == nullptr || !is_dot_entry(entry->d_name))
      return entry;
  }
}

// ListingLock held.
void listing_close() {
  if (Directory == nullptr)
    return;
  closedir(Directory);
  Directory = nullptr;
}

// ListingLock held.
bool listing_start() {
  listing_close();
  errno = 0;
  if (getcwd(DirectoryPath, sizeof DirectoryPath) == nullptr) {
    files_fail(errno);
    return false;
  }
  errno = 0;
  Directory = opendir(DirectoryPath);
  if (Directory == nullptr) {
    files_fail(errno);
    return false;
  }
  return true;
}

// Looked up in the listed directory itself, so that a chdir during the
// listing cannot give another file's length; lengths beyond 32 bits show
// as the largest value instead of wrapping to a small one.
uint32_t listed_size(const char* name) {
  struct stat metadata;
  if (fstatat(dirfd(Directory), name, &metadata, 0) != 0)
    return 0;
  off_t limit = std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(std::min(metadata.st_size, limit));
}

// ListingLock held; the bytes after the name's NUL are left as they were.
int32_t listing_next(path_entry* entry) {
  dirent* found = next_entry(Directory);
  if (found == nullptr) {
    LastError = static_cast<uint64_t>(std::max(errno, 0));
    listing_close();
    return 0;
  }
  size_t length = strnlen(found->d_name, kShortNameMax + 1);
  if (length > kShortNameMax) {
    LastError = EOVERFLOW;
    listing_close();
    return 0;
  }
  path_entry made;
  made.directory = found->d_type == DT_DIR ? 1 : 0;
  made.size = made.directory ? 0 : listed_size(found->d_name);
  made.date = 0;
  made.time = 0;
  // The name and the fields after it, each copied to its offset: the
  // record may be misaligned, and the rest of the name buffer stays.
  auto* bytes = reinterpret_cast<char*>(entry);
  std::memcpy(bytes, found->d_name, length + 1);
  constexpr size_t kFields = offsetof(path_entry, size);
  std::memcpy(bytes + kFields, reinterpret_cast<const char*>(&made) + kFields,
              sizeof made - kFields);
  LastError = 0;
  return 1;
}

TAVIX_CALL int32_t fs_readdir(int32_t index, path_entry* entry) {
  std::lock_guard lock(ListingLock);
  if ((index == 0 || Directory == nullptr) && !listing_start())
    return 0;
  if (entry == nullptr) {
    LastError = EINVAL;
    return 0;
  }
  return listing_next(entry);
}

// Passes over `skip` entries, then fills entries until `capacity` are
// stored or the directory ends; `stored` counts what is kept on failure.
template <typename Entry>
tavix_status read_page(DIR* directory, uint64_t skip, Entry* entries, uint32_t capacity,
                       uint32_t& stored) {
  uint64_t skipped = 0;
  while (stored < capacity) {
    dirent* found = next_entry(directory);
    if (found == nullptr)
      return files_status(errno);
    if (skipped < skip) {
      ++skipped;
      continue;
    }
    struct stat metadata;
    errno = 0;
    if (fstatat(dirfd(directory), found->d_name, &metadata, 0) != 0) {
      return files_failure_status();
    }
    Entry made;
    int refusal = fill_listing_entry(made, found->d_name, metadata);
    if (refusal != 0)
      return files_status(refusal);
    record_store(&entries[stored], made);
    ++stored;
  }
  return EFI_SUCCESS;
}

// Every page reads as if the directory were opened afresh and the first
// `first` entries passed over; a full page leaves its stream to the cursor,
// which continues it when it can prove that gives the same entries.
template <typename Entry>
tavix_status read_dir_batch(const char* path, uint32_t first, Entry* entries, uint32_t capacity,
                            uint32_t* count) {
  if (count == nullptr)
    return EFI_INVALID_PARAMETER;
  record_store(count, 0u);
  if (path == nullptr || entries == nullptr || capacity < 1 || capacity > kBatchCapacityMax) {
    return EFI_INVALID_PARAMETER;
  }
  // The entries may overlap the path's bytes: the cursor keeps a copy taken
  // before they are written.
  const std::string listed(path);
  DirectoryStream stream = dir_cursor_open(listed.c_str(), first);
  if (stream.directory == nullptr)
    return files_failure_status();
  uint32_t stored = 0;
  tavix_status status =
      read_page(stream.directory, first - stream.position, entries, capacity, stored);
  record_store(count, stored);
  if (status == EFI_SUCCESS && stored == capacity) {
    stream.position = uint64_t{first} + capacity;
    dir_cursor_keep(listed.c_str(), stream);
    return status;
  }
  errno = 0;
  bool closed = closedir(stream.directory) == 0;
  if (status == EFI_SUCCESS && !closed)
    status = files_status(errno);
  return status;
}

TAVIX_CALL tavix_status fs_read_dir_batch(const char* path, uint32_t first, path_entry* entries,
                                          uint32_t capacity, uint32_t* count) {
  return read_dir_batch(path, first, entries, capacity, count);
}

TAVIX_CALL tavix_status fs_read_dir_batch_long(const char* path, uint32_t first,
                                               path_entry_long* entries, uint32_t capacity,
                                               uint32_t* count) {
  return read_dir_batch(path, first, entries, capacity, count);
}

TAVIX_CALL int32_t drive_info(uint32_t index, drive_record* record) {
  if (index != 0 || record == nullptr)
    return 0;
  drive_record made{};
  made.letter = '/';
  made.writable = access(".", W_OK) == 0 ? 1 : 0;
  record_store(record, made);
  return 1;
}

}  // namespace

// A listing or a batch cursor an earlier run left open is closed.
void paths_reset() {
  {
    std::lock_guard lock(ListingLock);
    listing_close();
  }
  dir_cursor_close();
}

void paths_fill_table(tavix_api& api) {
  api.fs_stat_path = fs_stat_path;
  api.fs_make_dir_status = fs_make_dir_status;
  api.fs_mkdir = fs_mkdir;
  api.fs_rmdir = fs_rmdir;
  api.fs_remove = fs_remove;
  api.fs_rename = fs_rename;
  api.fs_chdir = fs_chdir;
  api.fs_readdir = fs_readdir;
  api.fs_read_dir_batch = fs_read_dir_batch;
  api.fs_read_dir_batch_long = fs_read_dir_batch_long;
  api.drive_info = drive_info;
  api.volume_count = 1;
}

}  // namespace qorven
