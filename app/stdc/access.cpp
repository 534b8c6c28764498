// access, lstat and utime by what the table's slots can find out: it keeps
// no permissions and shows no links, so access tries what it asks about.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "layer.h"

using tavix::app::Api;
using namespace tavix::stdc;

namespace {

bool opens_for(const char* path, uint32_t flags) {
  tavix_handle handle = 0;
  if (Api->fs_open_flags(path, flags, &handle) != EFI_SUCCESS)
    return false;
  Api->fs_close(handle);
  return true;
}

bool lists(const char* path) {
  path_entry first;
  uint32_t count = 0;
  return Api->fs_read_dir_batch(path, 0, &first, 1, &count) == EFI_SUCCESS;
}

// A directory is writable when an entry can be made in it.
bool takes_entries(const char* path) {
  char probe[kPathMax];
  int length = snprintf(probe, sizeof probe, "%s/.tavix-access-%llx", path,
                        static_cast<unsigned long long>(Api->time_ns()));
  if (length < 0 || static_cast<size_t>(length) >= sizeof probe ||
      Api->fs_make_dir_status(probe) != EFI_SUCCESS)
    return false;
  Api->fs_rmdir(probe);
  return true;
}

bool allowed(const char* path, bool directory, int mode) {
  if ((mode & R_OK) != 0 && !(directory ? lists(path) : opens_for(path, FS_OPEN_READ)))
    return false;
  if ((mode & W_OK) != 0 && !(directory ? takes_entries(path) : opens_for(path, FS_OPEN_WRITE)))
    return false;
  // Nothing is executed here; a directory is searched when it lists.
  if ((mode & X_OK) != 0 && !(directory && lists(path)))
    return false;
  return true;
}

// The modification time becomes now when a byte of the file is written
// again in its place, or when an empty file is cut to nothing again.
int touch(const char* path) {
  tavix_handle handle = 0;
  if (Api->fs_open_flags(path, FS_OPEN_READ | FS_OPEN_WRITE, &handle) != EFI_SUCCESS)
    return fail_with(EACCES);
  unsigned char first = 0;
  bool empty = Api->fs_read(&first, 1, 1, handle) != 1;
  bool rewritten =
      !empty && Api->fs_seek(handle, 0, SEEK_SET) == 0 && Api->fs_write(&first, 1, 1, handle) == 1;
  Api->fs_close(handle);
  if (empty)
    return Api->fs_open_flags(path, FS_OPEN_WRITE | FS_OPEN_TRUNCATE, &handle) == EFI_SUCCESS &&
                   Api->fs_close(handle) == 0
               ? 0
               : fail_with(EACCES);
  return rewritten ? 0 : fail_with(EIO);
}

}  // namespace

extern "C" {

int access(const char* path, int mode) {
  if (!path_acceptable(path))
    return -1;
  if ((mode & ~(R_OK | W_OK | X_OK)) != 0)
    return fail_with(EINVAL);
  int kind = directory_or_file(path);
  if (kind < 0)
    return -1;
  return allowed(path, kind == 1, mode) ? 0 : fail_with(EACCES);
}

// The table shows no symbolic links: every path is what it leads to.
int lstat(const char* path, struct stat* record) {
  return stat(path, record);
}

// Only "now", and only for files: the table sets no times itself.
int utime(const char* path, const struct utimbuf* times) {
  if (!path_acceptable(path))
    return -1;
  int kind = directory_or_file(path);
  if (kind < 0)
    return -1;
  if (times != nullptr || kind == 1)
    return fail_with(ENOSYS);
  return touch(path);
}

}  // extern "C"
