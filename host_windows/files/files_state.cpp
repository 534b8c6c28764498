// The file table, its sticky error bytes and the last-error value.
#include "files_state.h"

#include "fs_errors.h"

namespace qorven {

std::array<tavix_handle, kFileSlots> Files{};
std::array<uint8_t, kFileSlots> FileErrors{};
std::array<uint64_t, kFileSlots> FileFailures{};
uint64_t FsError = 0;

namespace {

// Scans upward from slot 0, which is why files_free_slot, searching for 0, gets the lowest free
// slot.
int slot_holding(tavix_handle value) {
  for (size_t i = 0; i < kFileSlots; ++i) {
    if (Files[i] == value)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int files_slot(tavix_handle handle) {
  // Without this test a zero handle would match a free slot and pass for an open file.
  return handle == 0 ? -1 : slot_holding(handle);
}

int files_free_slot() {
  return slot_holding(0);
}

// `slot` must be a real index: a -1 from files_free_slot would become a huge one.
void files_store(int slot, tavix_handle handle) {
  Files[static_cast<size_t>(slot)] = handle;
  FileErrors[static_cast<size_t>(slot)] = 0;
  FileFailures[static_cast<size_t>(slot)] = 0;
}

int32_t fs_failure(int error) {
  FsError = fs_error_status(error);
  return -1;
}

int32_t fs_write_failure(int slot, int error) {
  // Runs first because the slot's copy is taken from FsError.
  fs_failure(error);
  if (slot >= 0)
    FileFailures[static_cast<size_t>(slot)] = FsError;
  return -1;
}

}  // namespace qorven
