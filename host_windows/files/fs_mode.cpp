// Checks an fs_open mode and builds the binary mode that opens the stream.
#include "fs_mode.h"

namespace qorven {

bool fs_open_mode(const char* mode, WideMode* wide) {
  if (mode == nullptr || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a'))
    return false;
  bool plus = false;
  bool binary = false;
  for (const char* c = mode + 1; *c != 0; ++c) {
    bool& seen = *c == '+' ? plus : binary;
    if ((*c != '+' && *c != 'b') || seen)
      return false;
    seen = true;
  }
  *wide = WideMode{{static_cast<char16_t>(mode[0]), u'b', plus ? u'+' : u'\0', u'\0'}};
  return true;
}

}  // namespace qorven
