// What the standard C layer's files share: failing with an error number, the
// path checks and the descriptor table's entry points.
#ifndef TAVIX_STDC_LAYER_H
#define TAVIX_STDC_LAYER_H

#include <stdint.h>
#include <sys/types.h>

#include "runtime.h"

namespace tavix::stdc {

// The host names no path longer, and a path entry holds no longer name.
constexpr size_t kPathMax = 4096;
constexpr size_t kNameMax = 255;
// stdio's buffer for files opened through the layer (newlib's default is
// 1 KiB, a host call per kibibyte).
constexpr int kFileBuffer = 64 * 1024;

// Sets errno and returns -1.
int fail_with(int error);
// The same with the error number of the host's last-error value.
int fail_with_last_error();

// Whether the path can be handed to the host; if not, errno says why (ENOENT
// for an empty path, ENAMETOOLONG for a name over 255 bytes or a path over
// 4095), the same on both hosts.
bool path_acceptable(const char* path);

// 1 a directory, 0 a file, -1 with errno when the path names nothing. A
// file of 4 GiB or more is too big for a path entry, but a file.
int directory_or_file(const char* path);

// Whether the path is acceptable and names a directory; errno says why not.
bool acceptable_directory(const char* path);

// errno for a failed status-returning path slot. A missing entry is ENOTDIR
// when the path runs through a file, which the status alone cannot tell.
int fail_with_path_status(const char* path, uint64_t status);

// Makes a descriptor for an open handle; remove_path (owned by the table
// from then on, may be null) names a file to remove when it closes.
int descriptor_attach(tavix_handle handle, int flags, char* remove_path);

// Console output as write(1, ...) gives it, in pieces as large as stdout's
// buffer; a zero byte stops it with EINVAL (console.cpp).
ssize_t console_write(const void* data, size_t length);

// Whether pthread_create (or thrd_create) has started a thread; until then
// the main thread is the only one that uses the C library (threads.cpp).
bool threads_started();

// Closes and removes the files that are to go when they close: at the end
// of a run, which closes no stream unless it ends in exit.
void descriptors_remove_temporary();

}  // namespace tavix::stdc

#endif
