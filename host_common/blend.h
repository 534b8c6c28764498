// Source-over blending of straight-alpha 0xAARRGGBB pixels, in unsigned
// 32-bit arithmetic with truncating division. Inline because every primitive
// calls it once per pixel.
#pragma once

#include <cstdint>

namespace qorven::fb {

inline constexpr uint32_t blend_channel(uint32_t d, uint32_t s, unsigned shift, uint32_t k,
                                        uint32_t m, uint32_t w) {
  const uint32_t dc = (d >> shift) & 0xFFu;
  const uint32_t sc = (s >> shift) & 0xFFu;
  return ((dc * k + sc * m + w / 2) / w) << shift;
}

// Blends source over destination with the source alpha scaled by opacity.
inline constexpr uint32_t blend(uint32_t destination, uint32_t source, uint32_t opacity) {
  const uint32_t t = (source >> 24) * opacity + 127;
  if (t <= 254) {
    return destination;
  }
  const uint32_t a = t / 255;
  if (a == 255) {
    return source | 0xFF000000u;
  }
  const uint32_t k = (255 - a) * (destination >> 24);
  const uint32_t m = a * 255;
  const uint32_t w = m + k;
  const uint32_t alpha = (w + 127) / 255;
  return (alpha << 24) | blend_channel(destination, source, 16, k, m, w) |
         blend_channel(destination, source, 8, k, m, w) |
         blend_channel(destination, source, 0, k, m, w);
}

}  // namespace qorven::fb
