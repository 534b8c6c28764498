/*
 * Compares two frames pixel by pixel, giving either the count and first place of the differences
 * or a picture that marks them; both go through same, so they agree on what differs.
 */
#include "frame_compare.h"

namespace tavix::media {
namespace {

constexpr uint32_t kColor = 0xFFFFFF;
constexpr uint32_t kMarked = 0xFFFF0000;

bool same(uint32_t a, uint32_t b) {
  return (a & kColor) == (b & kColor);
}

// A light grey of the pixel's brightness, so that the red marks stand out.
uint32_t faded(uint32_t pixel) {
  // The average is halved into the upper range, so grey runs from 128 for black to 255 for white.
  const uint32_t light = (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3;
  const uint32_t grey = 128 + light / 2;
  return 0xFF000000u | grey << 16 | grey << 8 | grey;
}

}  // namespace

FrameDifference compare_frames(const Picture& expected, const Picture& shown) {
  FrameDifference difference;
  for (size_t i = 0; i < expected.pixels.size() && i < shown.pixels.size(); ++i) {
    if (same(expected.pixels[i], shown.pixels[i]))
      continue;
    // Pixels run row by row, so in a frame 320 wide index 650 is x 10, y 2.
    if (difference.count++ == 0) {
      difference.first_x = static_cast<uint32_t>(i % expected.width);
      difference.first_y = static_cast<uint32_t>(i / expected.width);
      difference.expected = expected.pixels[i] & kColor;
      difference.shown = shown.pixels[i] & kColor;
    }
  }
  return difference;
}

Picture difference_picture(const Picture& expected, const Picture& shown) {
  Picture marked = expected;
  for (size_t i = 0; i < marked.pixels.size() && i < shown.pixels.size(); ++i)
    marked.pixels[i] =
        same(expected.pixels[i], shown.pixels[i]) ? faded(expected.pixels[i]) : kMarked;
  return marked;
}

}  // namespace tavix::media
