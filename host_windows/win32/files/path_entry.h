// Path entries from the system's find and attribute data.
#pragma once

#include <windows.h>

#include <tavix/tavix.h>

#include "fat_time.h"

namespace qorven {

// The FAT date and time of a last-write time in local time; false when
// either conversion fails.
bool local_fat_time(const FILETIME& written, FatDateTime* fat);

// Clears the entry and fills it; EFI_BAD_BUFFER_SIZE for a name over 255
// bytes of UTF-8 or a file of 4 GiB or more. A time that does not convert
// leaves date and time 0.
tavix_status fill_path_entry(path_entry* entry, const char16_t* name, DWORD attributes,
                             DWORD size_high, DWORD size_low, const FILETIME& written);

}  // namespace qorven
