// Path entries from the system's find and attribute data.
#pragma once

#include <windows.h>

#include <tavix/tavix.h>

#include "fat_time.h"

namespace qorven {

// The FAT date and time of a last-write time in local time; false when
// either conversion fails.
bool local_fat_time(const FILETIME& written, FatDateTime* fat);

// What a path entry says of a file of 4 GiB or more, whose length its 32
// bits cannot hold: fs_stat_path refuses it, a listing shows it with the
// largest length, so that it and the entries after it are still listed.
enum class LargeFile { kRefused, kLargestLength };

// A listed file's length in a path entry's 32 bits.
uint32_t listed_length(DWORD size_high, DWORD size_low);

// Clears the entry and fills it; EFI_BAD_BUFFER_SIZE for a name over 255
// bytes of UTF-8 or a refused large file. A time that does not convert
// leaves date and time 0.
tavix_status fill_path_entry(path_entry* entry, const char16_t* name, DWORD attributes,
                             DWORD size_high, DWORD size_low, const FILETIME& written,
                             LargeFile large);

}  // namespace qorven
