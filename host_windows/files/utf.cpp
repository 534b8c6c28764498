// Strict UTF-8 decoding and UTF-16 encoding, one code point at a time.
#include "utf.h"

#include <cstdint>

namespace qorven {

namespace {

// Both directions decode one code point, which moves the source pointer past what was read, and
// then encode it. kInvalid lies above U+10FFFF, so no decoded value can equal it. UTF-8 input
// takes two passes: utf8_to_utf16_length validates and counts, then utf8_to_utf16 writes without
// checks, so the length must be obtained first and be nonzero. utf16_to_utf8 checks capacity as it
// goes.
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kInvalid = 0xFFFFFFFF;

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Decodes one code point at `*text` and moves past it; kInvalid when the
// sequence is not well-formed.
char32_t decode_utf8(const unsigned char*& text) {
  const unsigned char lead = *text++;
  if (lead < 0x80)
    return lead;
  int extra;
  char32_t value;
  // The least value that needs this many bytes; anything lower is an overlong form, as C0 80,
  // which decodes to 0.
  char32_t smallest;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, smallest = 0x10000;
  } else {
    return kInvalid;
  }
  for (int i = 0; i < extra; ++i) {
    // The NUL is no continuation byte, so a sequence cut short ends here without reading past the
    // text.
    if (!is_continuation(*text))
      return kInvalid;
    value = (value << 6) | (*text++ & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return kInvalid;
  return value;
}

size_t utf16_units(char32_t value) {
  return value >= 0x10000 ? 2 : 1;
}

size_t utf8_bytes(char32_t value) {
  if (value < 0x80)
    return 1;
  if (value < 0x800)
    return 2;
  return value < 0x10000 ? 3 : 4;
}

// Decodes one code point at `*name`; an unpaired surrogate gives kInvalid.
char32_t decode_utf16(const char16_t*& name) {
  const char16_t unit = *name++;
  if (unit < 0xD800 || unit > 0xDFFF)
    return unit;
  // Only the first unit has been consumed at this point, so after a lone high surrogate the next
  // decode starts at the unit behind it.
  if (unit >= 0xDC00 || *name < 0xDC00 || *name > 0xDFFF)
    return kInvalid;
  const char16_t low = *name++;
  return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
}

void encode_utf8(char32_t value, char*& out) {
  const size_t bytes = utf8_bytes(value);
  if (bytes == 1) {
    *out++ = static_cast<char>(value);
    return;
  }
  static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  // Writes backwards, six bits a byte: U+20AC gives AC, then 82, then the lead byte E2.
  for (size_t i = bytes; i-- > 0;) {
    const unsigned char bits =
        i == 0 ? kLead[bytes] | (value & (0x3F >> (bytes - 1))) : 0x80 | (value & 0x3F);
    out[i] = static_cast<char>(bits);
    value >>= 6;
  }
  out += bytes;
}

}  // namespace

size_t utf8_to_utf16_length(const char* text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  // Counting the NUL makes an empty text give 1, which leaves 0 free to mean invalid.
  size_t units = 1;
  while (*bytes != 0) {
    const char32_t value = decode_utf8(bytes);
    if (value == kInvalid)
      return 0;
    units += utf16_units(value);
  }
  return units;
}

void utf8_to_utf16(const char* text, char16_t* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  while (*bytes != 0) {
    const char32_t value = decode_utf8(bytes);
    if (value >= 0x10000) {
      *out++ = static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(value);
    }
  }
  *out = 0;
}

bool utf16_to_utf8(const char16_t* name, char* out, size_t capacity, InvalidUtf16 invalid) {
  size_t used = 0;
  while (*name != 0) {
    char32_t value = decode_utf16(name);
    if (value == kInvalid) {
      if (invalid == InvalidUtf16::kRefuse)
        return false;
      value = kReplacement;
    }
    // Equality fails too, which reserves a byte for the NUL: a three-byte name needs a capacity of
    // 4.
    if (used + utf8_bytes(value) >= capacity)
      return false;
    char* at = out + used;
    encode_utf8(value, at);
    used = static_cast<size_t>(at - out);
  }
  if (capacity == 0)
    return false;
  out[used] = 0;
  return true;
}

}  // namespace qorven
