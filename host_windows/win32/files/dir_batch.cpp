// fs_read_dir_batch and fs_read_dir_batch_long: one page of a directory a
// call, going on from the last page's search when that is provably sound.
#include <windows.h>

#include <cstring>

#include "dir_cursor.h"
#include "dir_listing.h"
#include "files_slots.h"
#include "fs_errors.h"
#include "path_entry.h"
#include "path_stat.h"
#include "utf.h"
#include "wide_text.h"

namespace qorven {

namespace {

// The largest page a call may ask for: a capacity of 0 or 65 is refused.
constexpr uint32_t kMostEntries = 64;

tavix_status store_short(const WIN32_FIND_DATAW& found, path_entry* element) {
  return fill_path_entry(element, wide_name(found.cFileName), found.dwFileAttributes,
                         found.nFileSizeHigh, found.nFileSizeLow, found.ftLastWriteTime,
                         LargeFile::kLargestLength);
}

tavix_status store_long(const WIN32_FIND_DATAW& found, path_entry_long* element) {
  path_entry facts;
  const tavix_status filled =
      fill_path_entry(&facts, u"", found.dwFileAttributes, found.nFileSizeHigh, found.nFileSizeLow,
                      found.ftLastWriteTime, LargeFile::kLargestLength);
  if (filled != EFI_SUCCESS)
    return filled;
  std::memset(element, 0, sizeof *element);
  if (!utf16_to_utf8(wide_name(found.cFileName), element->name, sizeof element->name - 2,
                     InvalidUtf16::kRefuse))
    return EFI_BAD_BUFFER_SIZE;
  element->size = facts.size;
  element->directory = facts.directory;
  element->date = facts.date;
  element->time = facts.time;
  return EFI_SUCCESS;
}

tavix_status close_search(HANDLE search) {
  return FindClose(search) ? EFI_SUCCESS : path_error(GetLastError());
}

// Where a page's search starts: the kept one, or a fresh one for `pattern`.
struct PageStart {
  HANDLE search;
  uint32_t position;  // of the entry in `found`
  bool have;          // `found` holds an entry
  // Read only when `search` is INVALID_HANDLE_VALUE; EFI_SUCCESS then means a directory with
  // nothing to list.
  tavix_status status;
};

PageStart page_start(const WidePath& path, uint32_t first, const DirectoryStamp& stamp,
                     WIN32_FIND_DATAW* found) {
  HANDLE kept = dir_cursor_resume(path.get(), first, stamp);
  // The cursor has given this search up, so the caller must now close it or keep it again. It
  // already stands at `first`, while a fresh search starts at position 0.
  if (kept != INVALID_HANDLE_VALUE)
    return {kept, first, search_next(kept, found), EFI_SUCCESS};
  const WidePath pattern = fs_search_pattern(path.get());
  if (!pattern)
    return {INVALID_HANDLE_VALUE, 0, false, EFI_OUT_OF_RESOURCES};
  HANDLE search = FindFirstFileW(wide_text(pattern), found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // No match at all is an empty listing, not a failure: the root of a volume has no dot entries
    // to find.
    return {search, 0, false, code == kWin32FileNotFound ? EFI_SUCCESS : path_error(code)};
  }
  return {search, 0, !is_dot_entry(*found) || search_next(search, found), EFI_SUCCESS};
}

template <typename Entry>
tavix_status read_dir_batch(const char* path, uint32_t first, Entry* entries, uint32_t capacity,
                            uint32_t* count,
                            tavix_status (*store)(const WIN32_FIND_DATAW&, Entry*)) {
  if (count == nullptr)
    return EFI_INVALID_PARAMETER;
  *count = 0;
  if (path == nullptr || entries == nullptr || capacity < 1 || capacity > kMostEntries)
    return EFI_INVALID_PARAMETER;
  path_entry directory;
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  // The attributes are read before the search goes on, so a change made during the listing shows
  // against this stamp on the next page.
  const tavix_status stat = path_stat(path, &directory, &attributes);
  if (stat != EFI_SUCCESS)
    return stat;
  if (!directory.directory)
    return EFI_INVALID_PARAMETER;
  const WidePath wide = fs_path(path);
  if (!wide)
    return EFI_OUT_OF_RESOURCES;
  const DirectoryStamp stamp = directory_stamp(attributes);
  WIN32_FIND_DATAW found;
  PageStart start = page_start(wide, first, stamp, &found);
  if (start.search == INVALID_HANDLE_VALUE)
    return start.status;
  for (uint32_t position = start.position; start.have; ++position) {
    // A fresh search has to walk up to the page: with `first` 64 it passes positions 0 to 63
    // without storing them. Dot entries have no position.
    if (position >= first) {
      const tavix_status stored = store(found, &entries[*count]);
      if (stored != EFI_SUCCESS) {
        // A failed store ends the listing, and `*count` still tells how many entries were stored
        // before it.
        FindClose(start.search);
        return stored;
      }
      // With `first` 64 and capacity 64 the page fills at position 127, and the cursor is kept for
      // 128.
      if (++*count == capacity) {
        if (dir_cursor_keep(start.search, wide.get(), position + 1, stamp))
          return EFI_SUCCESS;
        // The cursor refused the search, so it still belongs to this call; the next page will
        // start a fresh one.
        return close_search(start.search);
      }
    }
    start.have = search_next(start.search, &found);
  }
  // Taken before close_search, whose FindClose may replace the code. The loop gets here only when
  // search_next found nothing more, and the code tells the end of the directory from an error.
  const DWORD code = GetLastError();
  const tavix_status closed = close_search(start.search);
  return code == kWin32NoMoreFiles ? closed : path_error(code);
}

}  // namespace

TAVIX_CALL tavix_status fs_read_dir_batch(const char* path, uint32_t first, path_entry* entries,
                                          uint32_t capacity, uint32_t* count) {
  return read_dir_batch(path, first, entries, capacity, count, store_short);
}

TAVIX_CALL tavix_status fs_read_dir_batch_long(const char* path, uint32_t first,
                                               path_entry_long* entries, uint32_t capacity,
                                               uint32_t* count) {
  return read_dir_batch(path, first, entries, capacity, count, store_long);
}

}  // namespace qorven
