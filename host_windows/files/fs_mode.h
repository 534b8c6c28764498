// The mode text rule of fs_open.
#pragma once

namespace qorven {

// The wide mode the stream is opened with: first letter, 'b', then '+'.
struct WideMode {
  char16_t text[4];
};

// True when `mode` is 'r', 'w' or 'a' followed, in any order, by at most one
// '+' and at most one 'b'; then `*wide` is the binary mode to open with.
bool fs_open_mode(const char* mode, WideMode* wide);

}  // namespace qorven
