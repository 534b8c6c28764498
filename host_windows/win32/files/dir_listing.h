// The entries of one directory search other than "." and "..".
#pragma once

#include <windows.h>

namespace qorven {

bool is_dot_entry(const WIN32_FIND_DATAW& found);

// The next entry other than "." and ".."; false at the end or on an error,
// with the system's code in GetLastError.
bool search_next(HANDLE search, WIN32_FIND_DATAW* found);

}  // namespace qorven
