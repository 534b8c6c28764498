// newlib's path functions on the table's path slots, with the same error
// numbers on both hosts where the hosts' own calls differ.
#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "layer.h"

using tavix::app::Api;
using namespace tavix::stdc;

namespace tavix::stdc {

int directory_or_file(const char* path) {
  path_entry entry;
  uint64_t status = Api->fs_stat_path(path, &entry);
  if (status == EFI_BAD_BUFFER_SIZE)
    return 0;
  if (status != EFI_SUCCESS)
    return fail_with_path_status(path, status);
  return entry.directory != 0 ? 1 : 0;
}

bool acceptable_directory(const char* path) {
  if (!path_acceptable(path))
    return false;
  int kind = directory_or_file(path);
  if (kind == 0)
    fail_with(ENOTDIR);
  return kind == 1;
}

}  // namespace tavix::stdc

namespace {

// A path entry's modification time is a FAT date and time of the host's
// local time; with no time zone here it is taken as it stands.
time_t modification_time(const path_entry& entry) {
  if (entry.date == 0)
    return 0;
  struct tm moment = {};
  moment.tm_year = 80 + (entry.date >> 9);
  moment.tm_mon = ((entry.date >> 5) & 0xF) - 1;
  moment.tm_mday = entry.date & 0x1F;
  moment.tm_hour = entry.time >> 11;
  moment.tm_min = (entry.time >> 5) & 0x3F;
  moment.tm_sec = (entry.time & 0x1F) * 2;
  return mktime(&moment);
}

// The length of a file too large for a path entry, from its end; -1 when
// it cannot be opened. Its time is not known then.
int64_t large_file_length(const char* path) {
  tavix_handle file = Api->fs_open(path, "rb");
  if (file == 0)
    return -1;
  int64_t length = Api->fs_seek(file, 0, SEEK_END) == 0 ? Api->fs_tell(file) : -1;
  Api->fs_close(file);
  return length;
}

int result_of_int_slot(int32_t result) {
  return result == 0 ? 0 : fail_with_last_error();
}

int remove_directory(const char* path) {
  if (Api->fs_rmdir(path) == 0)
    return 0;
  // One host does not say that the directory was not empty.
  path_entry first;
  uint32_t count = 0;
  if (Api->fs_read_dir_batch(path, 0, &first, 1, &count) == EFI_SUCCESS && count != 0)
    return fail_with(ENOTEMPTY);
  return fail_with_last_error();
}

}  // namespace

extern "C" {

int stat(const char* path, struct stat* record) {
  if (!path_acceptable(path))
    return -1;
  path_entry entry;
  uint64_t status = Api->fs_stat_path(path, &entry);
  // The names are checked already: what is too big now is the file, whose
  // size a path entry holds in 32 bits; an open file tells it in 64.
  int64_t length = 0;
  if (status == EFI_BAD_BUFFER_SIZE) {
    length = large_file_length(path);
    if (length < 0)
      return fail_with(EOVERFLOW);
    entry = {};
  } else if (status != EFI_SUCCESS) {
    return fail_with_path_status(path, status);
  } else {
    length = entry.size;
  }
  *record = {};
  record->st_mode = entry.directory != 0 ? S_IFDIR | 0755 : S_IFREG | 0644;
  record->st_nlink = 1;
  record->st_size = length;
  record->st_blksize = kFileBuffer;
  record->st_mtime = record->st_atime = record->st_ctime = modification_time(entry);
  return 0;
}

int mkdir(const char* path, mode_t) {
  if (!path_acceptable(path))
    return -1;
  // The status form: both hosts say "exists" for an existing entry.
  uint64_t status = Api->fs_make_dir_status(path);
  return status == EFI_SUCCESS ? 0 : fail_with_path_status(path, status);
}

int rmdir(const char* path) {
  return acceptable_directory(path) ? remove_directory(path) : -1;
}

// Files only, as POSIX has it; one host's remove also takes directories.
int unlink(const char* path) {
  if (!path_acceptable(path))
    return -1;
  int kind = directory_or_file(path);
  if (kind != 0)
    return kind == 1 ? fail_with(EISDIR) : -1;
  return result_of_int_slot(Api->fs_remove(path));
}

int remove(const char* path) {
  if (!path_acceptable(path))
    return -1;
  int kind = directory_or_file(path);
  if (kind < 0)
    return -1;
  return kind == 1 ? remove_directory(path) : result_of_int_slot(Api->fs_remove(path));
}

// An existing file at the new name is replaced, as POSIX has it, also where
// the host's own rename refuses to.
int rename(const char* from, const char* to) {
  if (!path_acceptable(from) || !path_acceptable(to))
    return -1;
  if (directory_or_file(from) < 0)
    return -1;
  if (Api->fs_rename(from, to) == 0)
    return 0;
  uint64_t refusal = Api->fs_last_error();
  path_entry target;
  if (Api->fs_stat_path(to, &target) == EFI_SUCCESS && target.directory == 0 &&
      Api->fs_remove(to) == 0)
    return result_of_int_slot(Api->fs_rename(from, to));
  return fail_with_path_status(to, refusal);
}

}  // extern "C"
