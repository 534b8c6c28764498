// The system's wide-character calls take wchar_t, which is char16_t's size
// on Windows.
#pragma once

#include "wide_path.h"

namespace qorven {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline const wchar_t* wide_text(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}

inline const wchar_t* wide_text(const WidePath& path) {
  return wide_text(path.get());
}

inline const char16_t* wide_name(const wchar_t* name) {
  return reinterpret_cast<const char16_t*>(name);
}

}  // namespace qorven
