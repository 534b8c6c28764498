// The one kept listing search of the Windows host.
#include "dir_cursor.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace qorven {

namespace {

// FAT keeps write times to 2 seconds; finer file systems are covered too.
constexpr uint64_t kTimestampGrain = 2 * 10'000'000ull;

// The path copy comes from malloc, so it must go back through free and not delete[].
struct FreeRelease {
  void operator()(char16_t* text) const { std::free(text); }
};

// Owns `search` while that is not INVALID_HANDLE_VALUE; the other fields count only then.
struct DirCursor {
  HANDLE search = INVALID_HANDLE_VALUE;
  std::unique_ptr<char16_t[], FreeRelease> path;
  uint32_t next = 0;
  DirectoryStamp stamp{};
};

// There is one for the whole process, so listing two directories in turn makes each page start a
// fresh search.
DirCursor Cursor;

uint64_t ticks(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The creation time also tells apart a directory that was removed and made again under the same
// path.
bool same_directory(const DirectoryStamp& a, const DirectoryStamp& b) {
  return ticks(a.created) == ticks(b.created) && ticks(a.written) == ticks(b.written);
}

// The terminator is counted, so "ab" gives 3.
size_t units_with_nul(const char16_t* text) {
  size_t units = 1;
  while (text[units - 1] != 0)
    ++units;
  return units;
}

// The match is exact: paths that differ only in letter case do not match, which costs no more than
// a fresh search.
bool same_path(const char16_t* a, const char16_t* b) {
  const size_t units = units_with_nul(a);
  return units == units_with_nul(b) && std::memcmp(a, b, units * sizeof(char16_t)) == 0;
}

}  // namespace

DirectoryStamp directory_stamp(const WIN32_FILE_ATTRIBUTE_DATA& attributes) {
  FILETIME taken;
  GetSystemTimeAsFileTime(&taken);
  // A directory written at 10.0 s is not yet settled at 11.9 s but is at 12.0 s.
  return DirectoryStamp{attributes.ftCreationTime, attributes.ftLastWriteTime,
                        ticks(taken) >= ticks(attributes.ftLastWriteTime) + kTimestampGrain};
}

HANDLE dir_cursor_resume(const char16_t* path, uint32_t first, const DirectoryStamp& now) {
  const bool resumes = Cursor.search != INVALID_HANDLE_VALUE && Cursor.next == first &&
                       same_path(Cursor.path.get(), path) && same_directory(Cursor.stamp, now);
  if (!resumes) {
    dir_cursor_close();
    return INVALID_HANDLE_VALUE;
  }
  HANDLE search = Cursor.search;
  // Ownership passes to the caller. Were the handle left here, a later dir_cursor_close would
  // close it a second time.
  Cursor.search = INVALID_HANDLE_VALUE;
  Cursor.path.reset();
  return search;
}

bool dir_cursor_keep(HANDLE search, const char16_t* path, uint32_t next,
                     const DirectoryStamp& stamp) {
  dir_cursor_close();
  // A further change within the grain could leave the same write time, and the next page could not
  // notice it.
  if (!stamp.settled)
    return false;
  const size_t bytes = units_with_nul(path) * sizeof(char16_t);
  std::unique_ptr<char16_t[], FreeRelease> copy(static_cast<char16_t*>(std::malloc(bytes)));
  if (!copy)
    return false;
  // The caller's path need not outlive the call, so the cursor holds its own copy. It is made
  // before the cursor takes the search, so a failed allocation leaves the cursor empty.
  std::memcpy(copy.get(), path, bytes);
  Cursor.search = search;
  Cursor.path = std::move(copy);
  Cursor.next = next;
  Cursor.stamp = stamp;
  return true;
}

void dir_cursor_close() {
  if (Cursor.search != INVALID_HANDLE_VALUE)
    FindClose(Cursor.search);
  Cursor.search = INVALID_HANDLE_VALUE;
  Cursor.path.reset();
}

}  // namespace qorven
