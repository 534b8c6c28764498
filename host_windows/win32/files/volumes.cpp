// The volume walk, drive_info and the disk slots that no volume supports.
#include "volumes.h"

#include <windows.h>

#include "drives.h"
#include "files_report.h"
#include "files_slots.h"
#include "files_state.h"
#include "wide_path.h"
#include "wide_text.h"

namespace qorven {

namespace {

constexpr int kLetters = 26;

// Facts of a usable volume; false for a letter without media or volume.
bool volume_facts(char letter, VolumeFacts* facts) {
  const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', 0};
  ULARGE_INTEGER total;
  DWORD flags = 0;
  facts->letter = letter;
  facts->drive_type = GetDriveTypeW(root);
  if (!GetDiskFreeSpaceExW(root, nullptr, &total, nullptr) ||
      !GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
    return false;
  facts->capacity = total.QuadPart;
  facts->file_system_flags = flags;
  return true;
}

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
  if (written == 0 || written >= units)
    return nullptr;
  return cwd;
}

}  // namespace

void volumes_walk() {
  drives_clear();
  const DWORD mask = GetLogicalDrives();
  if (mask == 0) {
    files_report("TAVIX Windows: cannot enumerate mounted volumes.\n");
    return;
  }
  // A drive without media must fail its queries, not ask the user.
  DWORD saved_mode = 0;
  const bool quiet = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &saved_mode) != 0;
  for (int i = 0; i < kLetters; ++i) {
    VolumeFacts facts;
    if ((mask & (1u << i)) != 0 && volume_facts(static_cast<char>('A' + i), &facts))
      drives_append(drive_make(facts));
  }
  if (quiet)
    SetThreadErrorMode(saved_mode, nullptr);
}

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
