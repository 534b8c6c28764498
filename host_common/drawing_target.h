// The layer the primitives draw into, and the per-pixel blend they share.
#pragma once

#include "host_common/framebuffer.h"

namespace qorven::fb {

// Null while the framebuffer is not initialised, so that drawing never
// touches a missing buffer.
inline layer_record* drawing_target() {
  layer_record& layer = Layers[Selected];
  return layer.pixels != nullptr ? &layer : nullptr;
}

inline bool layer_contains(const layer_record& layer, int64_t x, int64_t y) {
  return x >= 0 && y >= 0 && x < layer.width && y < layer.height;
}

inline void blend_into(layer_record& layer, int64_t x, int64_t y, uint32_t c) {
  if (layer_contains(layer, x, y)) {
    uint32_t& pixel = layer.pixels[static_cast<uint64_t>(y) * layer.width + x];
    pixel = blend(pixel, c, 255);
  }
}

}  // namespace qorven::fb
