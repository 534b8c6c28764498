// The volumes found at start and the records drive_info serves.
#pragma once

#include <tavix/tavix.h>

#include <array>
#include <cstdint>

namespace qorven {

inline constexpr size_t kDriveLetters = 26;

// Usable drive letters in letter order; a drive index is a position here.
extern std::array<drive_record, kDriveLetters> Drives;
extern uint32_t DriveCount;

// What the volume walk learnt about one usable letter.
struct VolumeFacts {
  char letter;
  uint32_t drive_type;  // the system's DRIVE_* value
  uint64_t capacity;    // total bytes
  uint32_t file_system_flags;
};

// The record of a usable volume, `current` 0.
drive_record drive_make(const VolumeFacts& facts);

// Appends a record in letter order; the walk visits at most 26 letters.
void drives_append(const drive_record& record);

// Forgets every volume.
void drives_clear();

// True when the current directory `cwd` lies on the record's drive: its
// first character is the letter in either case and its second is ':'.
bool drive_is_current(const drive_record& record, const char16_t* cwd);

}  // namespace qorven
