// Directory listing on the host's batch listing, a page at a time.
#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "layer.h"

using tavix::app::Api;
using namespace tavix::stdc;

namespace {

// The largest page the host serves.
constexpr uint32_t kPage = 64;

}  // namespace

struct tavix_directory {
  char path[kPathMax];
  path_entry page[kPage];
  // Entries before the page, on the page, and read from it.
  uint32_t first;
  uint32_t count;
  uint32_t next;
  bool ended;
  // The page stopped at an entry the host cannot describe, to pass over.
  bool skip_one;
  // Why the listing ended early, told once the entries before it are read.
  uint64_t failure;
  struct dirent entry;
};

namespace {

// Whether a failed page stopped at one entry the host cannot describe (a
// file of 4 GiB or more, a pipe or device, a link to nothing) in a directory
// that is still there, rather than at the directory itself.
bool stopped_at_entry(const DIR* directory, uint64_t status) {
  if (status != EFI_BAD_BUFFER_SIZE && status != EFI_UNSUPPORTED && status != EFI_NOT_FOUND)
    return false;
  path_entry entry;
  return Api->fs_stat_path(directory->path, &entry) == EFI_SUCCESS && entry.directory != 0;
}

// Reads the page after the current one; false at the end or on an error
// (errno set then). An entry the host cannot describe is passed over, as
// the entries after it are still to be listed.
bool next_page(DIR* directory) {
  for (;;) {
    if (directory->ended) {
      if (directory->failure != EFI_SUCCESS)
        fail_with_path_status(directory->path, directory->failure);
      return false;
    }
    directory->first += directory->count + (directory->skip_one ? 1 : 0);
    directory->next = 0;
    uint64_t status = Api->fs_read_dir_batch(directory->path, directory->first, directory->page,
                                             kPage, &directory->count);
    // A failure keeps what the host stored before it.
    directory->skip_one = status != EFI_SUCCESS && stopped_at_entry(directory, status);
    directory->ended = !directory->skip_one && (status != EFI_SUCCESS || directory->count < kPage);
    directory->failure = directory->skip_one ? EFI_SUCCESS : status;
    if (directory->count != 0)
      return true;
  }
}

}  // namespace

extern "C" {

DIR* opendir(const char* path) {
  if (!path_acceptable(path))
    return nullptr;
  path_entry entry;
  uint64_t status = Api->fs_stat_path(path, &entry);
  // Too big for a path entry is a file of 4 GiB or more.
  if (status != EFI_SUCCESS && status != EFI_BAD_BUFFER_SIZE) {
    fail_with_path_status(path, status);
    return nullptr;
  }
  if (status == EFI_BAD_BUFFER_SIZE || entry.directory == 0) {
    fail_with(ENOTDIR);
    return nullptr;
  }
  auto* directory = static_cast<DIR*>(calloc(1, sizeof(DIR)));
  if (directory == nullptr)
    return nullptr;
  strcpy(directory->path, path);
  return directory;
}

struct dirent* readdir(DIR* directory) {
  if (directory->next == directory->count && !next_page(directory))
    return nullptr;
  const path_entry& found = directory->page[directory->next++];
  directory->entry = {};
  directory->entry.d_ino = directory->first + directory->next;
  directory->entry.d_type = found.directory != 0 ? DT_DIR : DT_REG;
  memcpy(directory->entry.d_name, found.name, sizeof found.name);
  return &directory->entry;
}

void rewinddir(DIR* directory) {
  directory->first = directory->count = directory->next = 0;
  directory->ended = directory->skip_one = false;
  directory->failure = EFI_SUCCESS;
}

int closedir(DIR* directory) {
  free(directory);
  return 0;
}

}  // extern "C"
