// A shown frame against the one expected, pixel for pixel.
#ifndef TAVIX_TOOLS_TAVIX_MEDIA_FRAME_COMPARE_H
#define TAVIX_TOOLS_TAVIX_MEDIA_FRAME_COMPARE_H

#include <cstdint>

#include "png_file.h"

namespace tavix::media {

struct FrameDifference {
  uint64_t count = 0;  // pixels that differ
  uint32_t first_x = 0;
  uint32_t first_y = 0;
  uint32_t expected = 0;  // the first differing pixel in each
  uint32_t shown = 0;
};

// Both the same size; colours compared, alpha not (the display is opaque).
FrameDifference compare_frames(const Picture& expected, const Picture& shown);

// The expected frame faded to grey, with every differing pixel in red.
Picture difference_picture(const Picture& expected, const Picture& shown);

}  // namespace tavix::media

#endif
