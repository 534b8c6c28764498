// Path slots: one wide path call each, failures through FsError or the
// status result.
#include <windows.h>

#include <direct.h>
#include <io.h>

#include <cerrno>
#include <cstdio>

#include "dir_cursor.h"
#include "files_slots.h"
#include "files_state.h"
#include "fs_errors.h"
#include "path_entry.h"
#include "path_stat.h"
#include "wide_text.h"

namespace qorven {

namespace {

bool path_missing(const char* path) {
  return path == nullptr || path[0] == 0;
}

// A path slot first closes a listing search kept open for the next page:
// on Windows an open search keeps a removed directory's name taken, and after
// a change of directory a relative listing path names another directory.

// One wide path call that reports like the C library: 0 done, else errno.
int32_t fs_path_operation(const char* path, int (*operation)(const wchar_t*)) {
  dir_cursor_close();
  if (path_missing(path)) {
    FsError = EFI_INVALID_PARAMETER;
    return -1;
  }
  const WidePath wide = fs_path(path);
  if (!wide)
    return -1;
  errno = 0;  // a failure that sets nothing is a device error, not a stale one
  if (operation(wide_text(wide)) != 0)
    return fs_failure(errno);
  FsError = 0;
  return 0;
}

}  // namespace

TAVIX_CALL int32_t fs_mkdir(const char* path) {
  return fs_path_operation(path, _wmkdir);
}

TAVIX_CALL int32_t fs_rmdir(const char* path) {
  return fs_path_operation(path, _wrmdir);
}

TAVIX_CALL int32_t fs_remove(const char* path) {
  return fs_path_operation(path, _wremove);
}

TAVIX_CALL int32_t fs_chdir(const char* path) {
  return fs_path_operation(path, _wchdir);
}

TAVIX_CALL int32_t fs_rename(const char* from, const char* to) {
  dir_cursor_close();
  if (path_missing(from) || path_missing(to)) {
    FsError = EFI_INVALID_PARAMETER;
    return -1;
  }
  const WidePath wide_from = fs_path(from);
  if (!wide_from)
    return -1;
  const WidePath wide_to = fs_path(to);
  if (!wide_to)
    return -1;
  if (!MoveFileW(wide_text(wide_from), wide_text(wide_to)))
    return fs_failure(fs_rename_error(GetLastError()));
  FsError = 0;
  return 0;
}

TAVIX_CALL tavix_status fs_make_dir_status(const char* path) {
  dir_cursor_close();
  if (path_missing(path)) {
    FsError = EFI_INVALID_PARAMETER;
    return EFI_INVALID_PARAMETER;
  }
  const WidePath wide = fs_path(path);
  if (!wide)
    return FsError;
  errno = 0;
  return _wmkdir(wide_text(wide)) == 0 ? EFI_SUCCESS : fs_open_status(errno);
}

TAVIX_CALL tavix_status fs_stat_path(const char* path, path_entry* entry) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return path_stat(path, entry, &data);
}

}  // namespace qorven
