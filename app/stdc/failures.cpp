// The layer's failures: error numbers from the host and the path checks.
#include <errno.h>
#include <string.h>

#include "error_numbers.h"
#include "layer.h"

namespace tavix::stdc {

static_assert(kNoEntry == ENOENT && kNotDirectory == ENOTDIR && kNameTooLong == ENAMETOOLONG &&
                  kNotSupported == ENOSYS && kOperationNotSupported == EOPNOTSUPP &&
                  kNotEmpty == ENOTEMPTY && kLoop == ELOOP && kOverflow == EOVERFLOW &&
                  kTooManyFiles == EMFILE && kExists == EEXIST && kAccess == EACCES,
              "error_numbers.h names newlib's numbers");

int fail_with(int error) {
  errno = error;
  return -1;
}

int fail_with_last_error() {
  return fail_with(error_from_host(tavix::app::Api->fs_last_error()));
}

bool path_acceptable(const char* path) {
  if (path == nullptr) {
    fail_with(EFAULT);
    return false;
  }
  // The scan stops at kPathMax, so an accepted path fits a kPathMax buffer with its NUL, which
  // opendir's strcpy relies on.
  size_t length = strnlen(path, kPathMax);
  if (length == 0 || length == kPathMax) {
    fail_with(length == 0 ? ENOENT : ENAMETOOLONG);
    return false;
  }
  size_t name = 0;
  for (size_t i = 0; i < length; ++i) {
    // Length of the current component, restarted by either separator: "ab/c" gives 1, 2, 0, 1.
    name = path[i] == '/' || path[i] == '\\' ? 0 : name + 1;
    if (name > kNameMax) {
      fail_with(ENAMETOOLONG);
      return false;
    }
  }
  return true;
}

namespace {

// Whether a leading part of the path, up to a separator, names a file.
bool runs_through_file(const char* path) {
  // Holds any prefix only because the path is shorter than kPathMax, as path_acceptable ensures.
  char prefix[kPathMax];
  // Starting at 1 keeps a leading separator from giving an empty prefix; "a/b/c" asks about "a",
  // then "a/b".
  for (size_t i = 1; path[i] != '\0'; ++i) {
    if (path[i] != '/' && path[i] != '\\')
      continue;
    memcpy(prefix, path, i);
    prefix[i] = '\0';
    path_entry entry;
    if (tavix::app::Api->fs_stat_path(prefix, &entry) == EFI_SUCCESS && entry.directory == 0)
      return true;
  }
  return false;
}

}  // namespace

int fail_with_path_status(const char* path, uint64_t status) {
  // Only a not-found status costs the extra host queries; a file in the middle of the path turns
  // ENOENT into ENOTDIR.
  if (status == EFI_NOT_FOUND && runs_through_file(path))
    return fail_with(ENOTDIR);
  return fail_with(error_from_host(status));
}

}  // namespace tavix::stdc
