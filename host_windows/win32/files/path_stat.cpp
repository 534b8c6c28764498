// A path's attributes, size and last-write time as a path entry without name.
#include "path_stat.h"

#include "files_state.h"
#include "fs_errors.h"
#include "path_entry.h"
#include "wide_text.h"

namespace qorven {

tavix_status path_stat(const char* path, path_entry* entry, WIN32_FILE_ATTRIBUTE_DATA* data) {
  if (entry == nullptr)
    return EFI_INVALID_PARAMETER;
  if (path == nullptr || path[0] == 0) {
    FsError = EFI_INVALID_PARAMETER;
    return EFI_INVALID_PARAMETER;
  }
  const WidePath wide = fs_path(path);
  if (!wide)
    return FsError;
  if (!GetFileAttributesExW(wide_text(wide), GetFileExInfoStandard, data))
    return path_error(GetLastError());
  // The entry's name stays empty, as the caller already has the path. A file of 4 GiB or more is
  // refused with EFI_BAD_BUFFER_SIZE, but by then data already holds its attributes and full size.
  return fill_path_entry(entry, u"", data->dwFileAttributes, data->nFileSizeHigh,
                         data->nFileSizeLow, data->ftLastWriteTime, LargeFile::kRefused);
}

}  // namespace qorven
