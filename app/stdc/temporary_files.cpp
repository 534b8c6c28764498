// tmpfile: a new file in the current directory, removed when it closes or
// the run ends. The hosts cannot remove a file that is open everywhere, so
// the name exists while the file does.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "layer.h"

using tavix::app::Api;
using namespace tavix::stdc;

namespace {

// Names already taken by another file are skipped; this many in a row
// means something else is wrong.
constexpr int kAttempts = 64;
unsigned Serial = 0;

// Registered before any constructor of the application's can register a
// destructor, so that it runs after all of them.
__attribute__((constructor(101))) void remove_temporary_files_at_end() {
  atexit(descriptors_remove_temporary);
}

}  // namespace

extern "C" FILE* tmpfile(void) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    char name[48];
    snprintf(name, sizeof name, "tavix-tmp-%llx-%x",
             static_cast<unsigned long long>(Api->time_ns() & 0xFFFFFFFFFFull), Serial++);
    tavix_handle handle = 0;
    uint64_t status = Api->fs_open_flags(
        name, FS_OPEN_READ | FS_OPEN_WRITE | FS_OPEN_CREATE | FS_OPEN_EXCLUSIVE, &handle);
    if (status == EFI_ALREADY_STARTED)
      continue;
    if (status != EFI_SUCCESS) {
      if (status == EFI_OUT_OF_RESOURCES)
        fail_with(EMFILE);
      else
        fail_with_path_status(name, status);
      return nullptr;
    }
    int fd = descriptor_attach(handle, O_RDWR, strdup(name));
    if (fd < 0)
      return nullptr;
    FILE* file = fdopen(fd, "w+");
    if (file == nullptr)
      close(fd);
    return file;
  }
  fail_with(EEXIST);
  return nullptr;
}
