// UTF-16 paths for the system's wide-character calls. Every wide path is
// owned by a WidePath, so that each way out of a slot frees it.
#pragma once

#include <cstddef>
#include <memory>

namespace qorven {

// Where wide paths get their memory; tests count and refuse through it.
struct WidePathMemory {
  void* (*allocate)(size_t bytes);
  void (*release)(void* block);
};
extern WidePathMemory WidePathAllocator;

struct WidePathRelease {
  void operator()(char16_t* path) const;
};
using WidePath = std::unique_ptr<char16_t[], WidePathRelease>;

// The UTF-16 form of a UTF-8 path; null with FsError set to
// EFI_INVALID_PARAMETER for invalid UTF-8 or EFI_OUT_OF_RESOURCES when no
// memory is left. Slashes stay as they are: the system takes both kinds.
WidePath fs_path(const char* path);

// The search pattern that lists the directory `path`: the path, a '\' unless
// it already ends in a slash, and "*". Null when no memory is left.
WidePath fs_search_pattern(const char16_t* path);

}  // namespace qorven
