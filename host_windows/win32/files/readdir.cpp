// fs_readdir: the current directory by position, one fresh search a call.
#include <windows.h>

#include <cstring>

#include "dir_listing.h"
#include "files_slots.h"
#include "files_state.h"
#include "fs_errors.h"
#include "path_entry.h"
#include "utf.h"
#include "wide_text.h"

namespace qorven {

namespace {

// The status of storing the entry a search found; FsError takes it.
tavix_status store_found(const WIN32_FIND_DATAW& found, path_entry* entry) {
  std::memset(entry, 0, sizeof *entry);
  if (!utf16_to_utf8(wide_name(found.cFileName), entry->name, sizeof entry->name,
                     InvalidUtf16::kReplace))
    return EFI_INVALID_PARAMETER;
  entry->directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
  entry->size = listed_length(found.nFileSizeHigh, found.nFileSizeLow);
  FatDateTime fat;
  // Unlike in fill_path_entry, a time that does not convert fails the call, although name and size
  // are already stored.
  if (!local_fat_time(found.ftLastWriteTime, &fat))
    return EFI_DEVICE_ERROR;
  entry->date = fat.date;
  entry->time = fat.time;
  return EFI_SUCCESS;
}

// The entry at `index`, or the FsError of why there is none.
tavix_status find_at(HANDLE search, WIN32_FIND_DATAW* found, int32_t index, path_entry* entry,
                     bool* stored) {
  // FindFirstFileW has already delivered an entry, so that one is judged before search_next moves
  // on. In a directory that yields ".", "..", "a" and "b", index 1 passes "a" as position 0 and
  // then stores "b".
  bool have = !is_dot_entry(*found) || search_next(search, found);
  for (int32_t position = 0; have; ++position) {
    if (position == index) {
      *stored = true;
      return store_found(*found, entry);
    }
    have = search_next(search, found);
  }
  // An index past the end, or a negative one, which no position equals, walks the whole directory
  // and ends here as EFI_SUCCESS with nothing stored.
  return GetLastError() == kWin32NoMoreFiles ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

}  // namespace

TAVIX_CALL int32_t fs_readdir(int32_t index, path_entry* entry) {
  if (entry == nullptr) {
    FsError = EFI_INVALID_PARAMETER;
    return 0;
  }
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(L"*", &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == kWin32FileNotFound || code == kWin32NoMoreFiles)
      FsError = EFI_SUCCESS;
    else
      FsError = code == kWin32AccessDenied ? EFI_ACCESS_DENIED : EFI_DEVICE_ERROR;
    return 0;
  }
  bool stored = false;
  // find_at reads GetLastError itself, before FindClose can replace the code.
  FsError = find_at(search, &found, index, entry, &stored);
  FindClose(search);
  // A result of 0 with FsError at EFI_SUCCESS means there is no such entry; with another status,
  // the call failed.
  return stored && FsError == EFI_SUCCESS ? 1 : 0;
}

}  // namespace qorven
