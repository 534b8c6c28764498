// Drive records from the system's drive type and volume flags.
#include "drives.h"

#include <cstring>

namespace qorven {

// Only the first DriveCount entries are filled; drives_append and drives_clear keep the two in
// step.
std::array<drive_record, kDriveLetters> Drives{};
uint32_t DriveCount = 0;

namespace {

// The system's drive types and the read-only volume flag.
constexpr uint32_t kDriveRemovable = 2;
constexpr uint32_t kDriveRemote = 4;
constexpr uint32_t kDriveCdrom = 5;
constexpr uint32_t kDriveRamdisk = 6;
constexpr uint32_t kReadOnlyVolume = 0x00080000;

const char* drive_kind(uint32_t drive_type) {
  switch (drive_type) {
    case kDriveRemovable:
      return "REMOV";
    case kDriveRemote:
      return "NET";
    case kDriveCdrom:
      return "CDROM";
    case kDriveRamdisk:
      return "RAM";
    // Fixed disks and types not listed above share this name.
    default:
      return "WIN";
  }
}

char16_t upper_case(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

drive_record drive_make(const VolumeFacts& facts) {
  drive_record record{};
  record.letter = static_cast<char>(upper_case(static_cast<char16_t>(facts.letter)));
  // The longest name has five letters, so kind needs room for six bytes with the terminator.
  std::strcpy(record.kind, drive_kind(facts.drive_type));
  record.writable = (facts.file_system_flags & kReadOnlyVolume) == 0 ? 1 : 0;
  record.capacity = facts.capacity;
  return record;
}

void drives_append(const drive_record& record) {
  // Once the table is full, further records are dropped without notice.
  if (DriveCount < kDriveLetters)
    Drives[DriveCount++] = record;
}

void drives_clear() {
  Drives = {};
  DriveCount = 0;
}

bool drive_is_current(const drive_record& record, const char16_t* cwd) {
  // The test for an empty path comes first so that cwd[1] is not read past its end. The record's
  // letter is already upper case from drive_make, so "c:" matches drive C.
  return cwd[0] != 0 && upper_case(cwd[0]) == static_cast<char16_t>(record.letter) &&
         cwd[1] == u':';
}

}  // namespace qorven
