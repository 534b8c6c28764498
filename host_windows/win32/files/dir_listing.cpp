// Skipping the two entries every directory search starts with.
#include "dir_listing.h"

namespace qorven {

bool is_dot_entry(const WIN32_FIND_DATAW& found) {
  const wchar_t* name = found.cFileName;
  return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

bool search_next(HANDLE search, WIN32_FIND_DATAW* found) {
  do {
    if (!FindNextFileW(search, found))
      return false;
  } while (is_dot_entry(*found));
  return true;
}

}  // namespace qorven
