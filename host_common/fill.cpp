// Rectangular fills and outlines, all through one clipped span blend.
#include <algorithm>
#include <cstring>

#include "host_common/compose_row.h"
#include "host_common/drawing_target.h"

namespace qorven::fb {

namespace {

// Opaque destinations, the common case, take the constant-divisor form.
void blend_span(uint32_t* row, int64_t count, uint32_t c) {
  const uint32_t alpha = c >> 24;
  for (int64_t i = 0; i < count; ++i) {
    // The comparison holds exactly when the top byte is 255, whatever the colour bytes are. Both
    // forms get c at full opacity, so its own alpha is the only weight.
    row[i] = row[i] >= 0xFF000000u ? blend_over_opaque(row[i], c, alpha) : blend(row[i], c, 255);
  }
}

}  // namespace

// The bounds are 64-bit so that callers can pass x + width without wrapping: x = 2147483647 with
// width 10 ends at 2147483657 and is then clipped.
void fill_bounds_color(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t c) {
  layer_record* layer = drawing_target();
  if (layer == nullptr) {
    return;
  }
  // Clipping comes before any address is formed, since a negative left would reach into the
  // previous row. Columns -5 to 10 become 0 to 10.
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, layer->width);
  bottom = std::min<int64_t>(bottom, layer->height);
  const uint32_t alpha = c >> 24;
  // An empty intersection must stop here, or right - left could be negative as a count.
  if (right <= left || bottom <= top || alpha == 0) {
    return;
  }
  for (int64_t row = top; row < bottom; ++row) {
    uint32_t* span = layer->pixels + static_cast<uint64_t>(row) * layer->width + left;
    // An opaque colour replaces what is below, so the span is stored without being read.
    if (alpha == 255) {
      std::fill_n(span, right - left, c);
    } else {
      blend_span(span, right - left, c);
    }
  }
}

TAVIX_CALL void gfx_fillrect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width > 0 && height > 0) {
    fill_bounds_color(x, y, int64_t{x} + width, int64_t{y} + height, Color);
  }
}

TAVIX_CALL void gfx_fillrects(const color_rect* rects, uint32_t count) {
  if (rects == nullptr) {
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    // The application's array may sit at any address.
    color_rect r;
    std::memcpy(&r, &rects[i], sizeof r);
    if (r.width > 0 && r.height > 0) {
      fill_bounds_color(r.x, r.y, int64_t{r.x} + r.width, int64_t{r.y} + r.height, r.color);
    }
  }
}

// Four strips that never overlap, so every outline pixel is blended once.
TAVIX_CALL void gfx_rect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) {
    return;
  }
  const uint32_t c = Color;
  const int64_t left = x;
  const int64_t top = y;
  const int64_t right = left + width;
  const int64_t bottom = top + height;
  // The horizontal strips take the corners and the vertical ones only the rows between. A 4 x 3
  // outline at 0, 0 fills rows 0 and 2, then columns 0 and 3 of row 1.
  fill_bounds_color(left, top, right, top + 1, c);
  // With one row the bottom strip would be the top one again, and a translucent colour would be
  // blended twice.
  if (height == 1) {
    return;
  }
  fill_bounds_color(left, bottom - 1, right, bottom, c);
  if (height == 2) {
    return;
  }
  fill_bounds_color(left, top + 1, left + 1, bottom - 1, c);
  // With one column the right strip would repeat the left.
  if (width == 1) {
    return;
  }
  fill_bounds_color(right - 1, top + 1, right, bottom - 1, c);
}

}  // namespace qorven::fb
