// fs_stat_path's work, shared with the batch listings, which also need the
// attribute data.
#pragma once

#include <windows.h>

#include <tavix/tavix.h>

namespace qorven {

tavix_status path_stat(const char* path, path_entry* entry, WIN32_FILE_ATTRIBUTE_DATA* data);

}  // namespace qorven
