// State and helpers that the file handle and path slots share.
#pragma once

#include <tavix/tavix.h>

#include <atomic>
#include <cstdint>

namespace qorven {

// The host-wide last error of the file and path slots: a Linux error number.
// Atomic because the main thread and a worker may fail at the same time.
extern std::atomic<uint64_t> LastError;

// The error number of a failed call as the slots record it: the number
// itself, or EIO when the library left nothing positive in errno.
int files_error_number(int error);

// Records the error number of a failed call in LastError.
void files_fail(int error);

// The status value of an error number; 0 gives EFI_SUCCESS (the table is in
// fs_errors.cpp).
tavix_status files_status(int error);

// The status value of a call that has just failed, from errno.
tavix_status files_failure_status();

}  // namespace qorven
