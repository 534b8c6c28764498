// getcwd and realpath from the working directory that the layer tracks
// through its own chdir: the table has no slot that names it. The start is
// the environment's PWD after a Linux process start, when it names the
// directory the run is in; elsewhere it is known once the program changes
// to an absolute path.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "layer.h"
#include "path_text.h"
#include "process_start.h"

using tavix::app::Api;
using namespace tavix::stdc;

namespace {

char WorkingDirectory[kPathMax];
bool Known = false;
bool StartLookedAt = false;

const char* environment_value(const char* name) {
  size_t length = strlen(name);
  for (char** entry = tavix_process_start_record->environment; *entry != nullptr; ++entry)
    if (strncmp(*entry, name, length) == 0 && (*entry)[length] == '=')
      return *entry + length + 1;
  return nullptr;
}

// Whether two paths name one directory, by what the table can tell: the
// same modification time and the same first page of names.
bool same_directory(const char* one, const char* other) {
  path_entry first[2];
  if (Api->fs_stat_path(one, &first[0]) != EFI_SUCCESS ||
      Api->fs_stat_path(other, &first[1]) != EFI_SUCCESS || first[0].directory == 0 ||
      first[1].directory == 0 || first[0].date != first[1].date || first[0].time != first[1].time)
    return false;
  constexpr uint32_t kPage = 16;
  static path_entry pages[2][kPage];
  uint32_t counts[2] = {};
  if (Api->fs_read_dir_batch(one, 0, pages[0], kPage, &counts[0]) != EFI_SUCCESS ||
      Api->fs_read_dir_batch(other, 0, pages[1], kPage, &counts[1]) != EFI_SUCCESS ||
      counts[0] != counts[1])
    return false;
  for (uint32_t i = 0; i < counts[0]; ++i)
    if (strcmp(pages[0][i].name, pages[1][i].name) != 0)
      return false;
  return true;
}

void look_at_start() {
  if (StartLookedAt)
    return;
  StartLookedAt = true;
  if (Known || tavix_process_start_record == nullptr)
    return;
  const char* start = environment_value("PWD");
  if (start != nullptr && path_is_absolute(start) && same_directory(start, ".") &&
      absolute_path("/", start, WorkingDirectory, sizeof WorkingDirectory))
    Known = true;
}

void follow(const char* path) {
  look_at_start();
  if (!path_is_absolute(path) && !Known)
    return;
  char next[kPathMax];
  Known = absolute_path(WorkingDirectory, path, next, sizeof next);
  if (Known)
    strcpy(WorkingDirectory, next);
}

}  // namespace

extern "C" {

int chdir(const char* path) {
  if (!acceptable_directory(path))
    return -1;
  // Where the run started must be known before it is left.
  look_at_start();
  if (Api->fs_chdir(path) != 0)
    return fail_with_last_error();
  follow(path);
  return 0;
}

char* getcwd(char* buffer, size_t size) {
  look_at_start();
  if (!Known) {
    fail_with(ENOSYS);
    return nullptr;
  }
  size_t length = strlen(WorkingDirectory);
  if (buffer == nullptr) {
    size = size > length ? size : length + 1;
    buffer = static_cast<char*>(malloc(size));
    if (buffer == nullptr)
      return nullptr;
  }
  if (size == 0) {
    fail_with(EINVAL);
    return nullptr;
  }
  if (length >= size) {
    fail_with(ERANGE);
    return nullptr;
  }
  return static_cast<char*>(memcpy(buffer, WorkingDirectory, length + 1));
}

// Names resolved as written: the table shows no symbolic links.
char* realpath(const char* path, char* resolved) {
  if (!path_acceptable(path))
    return nullptr;
  look_at_start();
  if (!path_is_absolute(path) && !Known) {
    fail_with(ENOSYS);
    return nullptr;
  }
  char absolute[kPathMax];
  if (!absolute_path(WorkingDirectory, path, absolute, sizeof absolute)) {
    fail_with(ENAMETOOLONG);
    return nullptr;
  }
  if (directory_or_file(absolute) < 0)
    return nullptr;
  if (resolved == nullptr)
    return strdup(absolute);
  return strcpy(resolved, absolute);
}

}  // extern "C"
