// Allocation and conversion of wide paths.
#include "wide_path.h"

#include <cstdlib>

#include "files_state.h"
#include "utf.h"

namespace qorven {

// Wide paths are built by measuring first, allocating exactly that many units, then writing.
// Memory is taken from WidePathAllocator and given back through whatever it holds when the path is
// freed, so it must not be swapped for an incompatible pair while paths are alive. Only fs_path
// records its failures in FsError.
WidePathMemory WidePathAllocator{std::malloc, std::free};

void WidePathRelease::operator()(char16_t* path) const {
  WidePathAllocator.release(path);
}

namespace {

WidePath wide_path_allocate(size_t units) {
  return WidePath(static_cast<char16_t*>(WidePathAllocator.allocate(units * sizeof(char16_t))));
}

size_t wide_length(const char16_t* text) {
  size_t length = 0;
  while (text[length] != 0)
    ++length;
  return length;
}

}  // namespace

WidePath fs_path(const char* path) {
  const size_t units = utf8_to_utf16_length(path);
  if (units == 0) {
    FsError = EFI_INVALID_PARAMETER;
    return nullptr;
  }
  WidePath wide = wide_path_allocate(units);
  if (!wide) {
    FsError = EFI_OUT_OF_RESOURCES;
    return nullptr;
  }
  utf8_to_utf16(path, wide.get());
  return wide;
}

WidePath fs_search_pattern(const char16_t* path) {
  const size_t length = wide_length(path);
  const bool ends_in_slash = length > 0 && (path[length - 1] == u'/' || path[length - 1] == u'\\');
  // Counts '*' and, where needed, '\'; the NUL is added below. "C:" takes 2 + 2 + 1 = 5 units.
  const size_t added = ends_in_slash ? 1 : 2;
  WidePath pattern = wide_path_allocate(length + added + 1);
  if (!pattern)
    return nullptr;
  char16_t* out = pattern.get();
  for (size_t i = 0; i < length; ++i)
    *out++ = path[i];
  if (!ends_in_slash)
    *out++ = u'\\';
  *out++ = u'*';
  *out = 0;
  return pattern;
}

}  // namespace qorven
