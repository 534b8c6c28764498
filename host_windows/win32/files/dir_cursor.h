// Where the last page of a batch listing ended, so that the next page can go
// on from there instead of walking the directory again from its start.
#pragma once

#include <windows.h>

#include <cstdint>

namespace qorven {

// When the directory a path names was made and last changed, and whether
// that change is old enough to be told from any later one.
struct DirectoryStamp {
  FILETIME created;
  FILETIME written;
  // The last change was at least a timestamp grain before the stamp was
  // taken, so that any later change shows as a different time.
  bool settled;
};

// The stamp of a directory from its attribute data, taken now.
DirectoryStamp directory_stamp(const WIN32_FILE_ATTRIBUTE_DATA& attributes);

// The open search that yields entry `first` of `path` next, taken out of the
// cursor; INVALID_HANDLE_VALUE (and the cursor closed) unless the last page
// ended there and the directory is provably unchanged since its search began.
HANDLE dir_cursor_resume(const char16_t* path, uint32_t first, const DirectoryStamp& now);

// Keeps an open search whose next entry is `next`; false, with the search
// left to the caller, when the stamp is not settled or no memory is left.
bool dir_cursor_keep(HANDLE search, const char16_t* path, uint32_t next,
                     const DirectoryStamp& stamp);

// Closes the kept search, if any.
void dir_cursor_close();

}  // namespace qorven
