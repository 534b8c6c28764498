// UTF-8 and UTF-16 text conversion with the system's rules: invalid UTF-8 is
// refused, and invalid UTF-16 is either refused or replaced by U+FFFD.
#pragma once

#include <cstddef>

namespace qorven {

// UTF-16 units that `text` needs, its NUL included; 0 when it is not valid
// UTF-8 (stray or missing continuation bytes, overlong forms, surrogates,
// values above U+10FFFF).
size_t utf8_to_utf16_length(const char* text);

// Converts valid UTF-8 into `out`, which holds utf8_to_utf16_length units.
void utf8_to_utf16(const char* text, char16_t* out);

enum class InvalidUtf16 { kReplace, kRefuse };

// Converts a NUL-terminated UTF-16 name into at most `capacity` bytes of
// NUL-terminated UTF-8. False when it does not fit, or when it holds an
// unpaired surrogate and `invalid` is kRefuse.
bool utf16_to_utf8(const char16_t* name, char* out, size_t capacity, InvalidUtf16 invalid);

}  // namespace qorven
