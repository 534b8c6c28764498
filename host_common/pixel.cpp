// Colour, clear and single-pixel access.
#include <algorithm>

#include "host_common/drawing_target.h"

namespace qorven::fb {

TAVIX_CALL void gfx_color(uint32_t color) {
  Color = color;
}

TAVIX_CALL void gfx_clear() {
  layer_record* layer = drawing_target();
  if (layer == nullptr) {
    return;
  }
  // The base layer must stay opaque for composition.
  const uint32_t value = Selected == 0 ? (Color | 0xFF000000u) : Color;
  // Stores the value directly instead of going through blend_into, so earlier pixels leave no
  // trace. The count is a 64-bit product.
  std::fill_n(layer->pixels, uint64_t{layer->width} * layer->height, value);
}

TAVIX_CALL void gfx_pixel(int32_t x, int32_t y) {
  if (layer_record* layer = drawing_target()) {
    blend_into(*layer, x, y, Color);
  }
}

TAVIX_CALL uint32_t gfx_getpixel(int32_t x, int32_t y) {
  const layer_record* layer = drawing_target();
  // The 0 returned here can also be a stored pixel, so callers cannot tell the two apart.
  if (layer == nullptr || !layer_contains(*layer, x, y)) {
    return 0;
  }
  // Rows are stored one after another: at width 10, (3, 2) is index 23.
  return layer->pixels[static_cast<uint64_t>(y) * layer->width + x];
}

}  // namespace qorven::fb
