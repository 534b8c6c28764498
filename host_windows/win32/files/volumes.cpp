// The volume walk, drive_info and the disk slots that no volume supports.
#include "volumes.h"

#include <windows.h>

#include "drives.h"
#include "files_report.h"
#include "files_slots.h"
#include "files_state.h"
#include "volume_walk.h"
#include "wide_path.h"
#include "wide_text.h"

namespace qorven {

namespace {

struct VolumeRoot {
  wchar_t text[4];
};

VolumeRoot volume_root(char letter) {
  return {{static_cast<wchar_t>(letter), L':', L'\\', 0}};
}

uint32_t system_drive_type(char letter) {
  return GetDriveTypeW(volume_root(letter).text);
}

bool system_total_bytes(char letter, uint64_t* total) {
  // The third argument receives the total size available to the calling user, which a disk quota
  // can make smaller than the volume. On failure *total is left untouched.
  ULARGE_INTEGER bytes;
  if (!GetDiskFreeSpaceExW(volume_root(letter).text, nullptr, &bytes, nullptr))
    return false;
  *total = bytes.QuadPart;
  return true;
}

bool system_file_system_flags(char letter, uint32_t* flags) {
  DWORD value = 0;
  if (!GetVolumeInformationW(volume_root(letter).text, nullptr, 0, nullptr, nullptr, &value,
                             nullptr, 0))
    return false;
  *flags = value;
  return true;
}

constexpr VolumeQueries kSystemVolumes{system_drive_type, system_total_bytes,
                                       system_file_system_flags};

// The current directory, in memory the wide paths are counted in; null when
// the system cannot tell it.
WidePath current_directory() {
  const DWORD units = GetCurrentDirectoryW(0, nullptr);
  if (units == 0)
    return nullptr;
  WidePath cwd(static_cast<char16_t*>(WidePathAllocator.allocate(units * sizeof(char16_t))));
  if (!cwd)
    return nullptr;
  const DWORD written = GetCurrentDirectoryW(units, reinterpret_cast<wchar_t*>(cwd.get()));
  // A result not below units means the directory changed to a longer one between the two calls,
  // and the buffer does not hold it.
  if (written == 0 || written >= units)
    return nullptr;
  return cwd;
}

}  // namespace

void volumes_walk() {
  const DWORD mask = GetLogicalDrives();
  if (mask == 0) {
    drives_clear();
    files_report("TAVIX Windows: cannot enumerate mounted volumes.\n");
    return;
  }
  // A drive without media must fail its queries, not ask the user.
  DWORD saved_mode = 0;
  // The mode belongs to this thread alone. It is put back only if this call succeeded, since
  // otherwise saved_mode holds no mode to restore.
  const bool quiet = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &saved_mode) != 0;
  volume_walk(mask, kSystemVolumes);
  if (quiet)
    SetThreadErrorMode(saved_mode, nullptr);
}

// Returns 1 with the record filled, or 0. The current flag is worked out at each call because the
// application can change directory after the walk. When the directory cannot be read, the result
// is 0 although the record has already been copied.
TAVIX_CALL int32_t drive_info(uint32_t index, drive_record* record) {
  if (record == nullptr || index >= DriveCount)
    return 0;
  *record = Drives[index];
  const WidePath cwd = current_directory();
  if (!cwd) {
    files_report("TAVIX Windows: cannot obtain current volume.\n");
    return 0;
  }
  record->current = drive_is_current(*record, cwd.get()) ? 1 : 0;
  return 1;
}

TAVIX_CALL tavix_status disk_read() {
  return EFI_UNSUPPORTED;
}

TAVIX_CALL tavix_status disk_write() {
  return EFI_UNSUPPORTED;
}

TAVIX_CALL tavix_status disk_flush() {
  return EFI_UNSUPPORTED;
}

}  // namespace qorven
