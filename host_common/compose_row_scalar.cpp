// Portable row kernel: red and blue blended side by side in one word.
#include "compose_row.h"

namespace tavix_fb {

namespace {

// Per 16-bit field, (v + 1 + (v >> 8)) >> 8 equals v / 255 for v <= 65534.
inline uint32_t divide_fields_by_255(uint32_t fields) {
  return ((fields + ((fields >> 8) & 0x00FF00FFu) + 0x00010001u) >> 8) & 0x00FF00FFu;
}

inline uint32_t over_opaque(uint32_t d, uint32_t s, uint32_t a) {
  const uint32_t keep = 255 - a;
  // Each field stays below 65536: 255 * 255 + 127.
  const uint32_t red_blue = (d & 0x00FF00FFu) * keep + (s & 0x00FF00FFu) * a + 0x007F007Fu;
  const uint32_t green = ((d >> 8) & 0xFFu) * keep + ((s >> 8) & 0xFFu) * a + 127;
  return 0xFF000000u | divide_fields_by_255(red_blue) | (divide_by_255(green) << 8);
}

}  // namespace

void compose_row_scalar(uint32_t* destination, const uint32_t* source, size_t count,
                        uint32_t opacity) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t s = source[i];
    const uint32_t a = divide_by_255((s >> 24) * opacity + 127);
    if (a == 255) {
      destination[i] = s | 0xFF000000u;
    } else if (a != 0) {
      destination[i] = over_opaque(destination[i], s, a);
    }
  }
}

}  // namespace tavix_fb
