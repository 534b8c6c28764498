// fill_path_entry and the local FAT time of a last-write time.
#include "path_entry.h"

#include <cstring>

#include "utf.h"

namespace qorven {

bool local_fat_time(const FILETIME& written, FatDateTime* fat) {
  // Through the time zone's rule for that date, so that a summer date seen in
  // winter keeps its summer offset.
  SYSTEMTIME utc;
  SYSTEMTIME local;
  if (!FileTimeToSystemTime(&written, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return false;
  const LocalTime broken_down{local.wYear, local.wMonth,  local.wDay,
                              local.wHour, local.wMinute, local.wSecond};
  return fat_date_time(broken_down, fat);
}

uint32_t listed_length(DWORD size_high, DWORD size_low) {
  return size_high != 0 ? 0xFFFFFFFFu : size_low;
}

tavix_status fill_path_entry(path_entry* entry, const char16_t* name, DWORD attributes,
                             DWORD size_high, DWORD size_low, const FILETIME& written,
                             LargeFile large) {
  std::memset(entry, 0, sizeof *entry);
  if (!utf16_to_utf8(name, entry->name, sizeof entry->name, InvalidUtf16::kReplace))
    return EFI_BAD_BUFFER_SIZE;
  entry->directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
  if (!entry->directory) {
    if (size_high != 0 && large == LargeFile::kRefused)
      return EFI_BAD_BUFFER_SIZE;
    entry->size = listed_length(size_high, size_low);
  }
  FatDateTime fat{0, 0};
  if (local_fat_time(written, &fat)) {
    entry->date = fat.date;
    entry->time = fat.time;
  }
  return EFI_SUCCESS;
}

}  // namespace qorven
