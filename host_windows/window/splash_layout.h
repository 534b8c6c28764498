// Where the start screen puts its emblem and its lines, and in which colours
// (COLORREF values, 0x00BBGGRR).
#pragma once

#include <cstdint>

namespace qorven::window {

inline constexpr uint32_t kSplashBackground = 0x221511;

// A circle bounded by the square from (left, top) to (left + size, top + size).
struct splash_circle {
  enum class kind : uint8_t { ellipse, ring } shape;
  int32_t left;
  int32_t top;
  int32_t size;
  uint32_t fill;     // ellipses only
  uint32_t outline;  // the ring's colour, or the ellipse's 1-pixel outline
};

inline constexpr splash_circle kSplashEmblem[] = {
    {splash_circle::kind::ellipse, 414, 54, 132, 0xE6C1AF, 0xB77869},
    {splash_circle::kind::ring, 432, 72, 96, 0, 0xB17666},
    {splash_circle::kind::ring, 449, 89, 62, 0, 0xFFEDE8},
    {splash_circle::kind::ellipse, 468, 108, 24, 0x2B1B17, 0x2B1B17},
    {splash_circle::kind::ellipse, 475, 115, 10, 0xEAE762, 0xEAE762},
    {splash_circle::kind::ellipse, 507, 70, 9, 0x919AFF, 0x919AFF},
};

inline constexpr int32_t kSplashRingPen = 2;
inline constexpr int32_t kSplashOutlinePen = 1;

// Lines are centred in a band from column 24 to 936.
inline constexpr int32_t kSplashTextLeft = 24;
inline constexpr int32_t kSplashTextRight = 936;

}  // namespace qorven::window
