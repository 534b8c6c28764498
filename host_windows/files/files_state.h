// The Windows host's file table and last error. Application threads are
// fibers of one system thread, so these are plain variables without a lock.
#pragma once

#include <tavix/tavix.h>

#include <array>
#include <cstdint>

namespace qorven {

inline constexpr size_t kFileSlots = 64;

// Open handles (the system library's stream addresses), 0 in a free slot.
extern std::array<tavix_handle, kFileSlots> Files;
// One byte a slot: 1 once a seek cleared a stream error that fs_error must
// still report.
extern std::array<uint8_t, kFileSlots> FileErrors;
// The status of the last write that failed on each slot: the system
// library's fclose of such a stream fails without an error number, and this
// is then its cause (a full volume, say).
extern std::array<uint64_t, kFileSlots> FileFailures;
// The status value of the last failure that a slot reported.
extern uint64_t FsError;

// The slot that holds `handle`, or -1 for 0 and for any value not in Files.
int files_slot(tavix_handle handle);

// The lowest free slot, or -1 when all 64 are taken.
int files_free_slot();

// Stores a newly opened handle and clears its sticky error and failure.
void files_store(int slot, tavix_handle handle);

// Records a failed system library call's error number in FsError; -1.
int32_t fs_failure(int error);
// As fs_failure, for a write on the stream in `slot`, which keeps the cause.
int32_t fs_write_failure(int slot, int error);

}  // namespace qorven
