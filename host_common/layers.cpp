// Layer management: creation, destruction, selection and placement.
#include <cstdlib>

#include "host_common/framebuffer.h"

namespace qorven::fb {

namespace {

// A slot is taken exactly when its pixels pointer is set. The range tests come before the lookup,
// so a negative or too large index never reaches the array; lowest is 0 where the base layer is
// allowed and 1 where it is not.
bool in_use(int32_t index, int32_t lowest) {
  // An uninitialised framebuffer has no base layer; layer calls fail then.
  return Layers[0].pixels != nullptr && index >= lowest && index < kLayerCount &&
         Layers[index].pixels != nullptr;
}

// Application layers only: the base layer is never moved, faded or restacked.
layer_record* application_layer(int32_t index) {
  return in_use(index, 1) ? &Layers[index] : nullptr;
}

// Starts at 1 because slot 0 belongs to the base layer. The index of a destroyed layer is handed
// out again, so an old index kept by a caller may later name a different layer.
int32_t lowest_free_index() {
  for (int32_t index = 1; index < kLayerCount; ++index) {
    if (Layers[index].pixels == nullptr) {
      return index;
    }
  }
  return -1;
}

}  // namespace

TAVIX_CALL int32_t layer_create(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || Layers[0].pixels == nullptr) {
    return -1;
  }
  const int32_t index = lowest_free_index();
  if (index < 0) {
    return -1;
  }
  // Widened before multiplying: two int32 sizes can exceed 32 bits, but not 64.
  const uint64_t count = uint64_t(width) * uint64_t(height);
  auto* pixels = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
  if (pixels == nullptr) {
    return -1;
  }
  Layers[index] = layer_record{pixels, uint32_t(width), uint32_t(height), 255, 0, 0, index, 1};
  return index;
}

TAVIX_CALL int32_t layer_destroy(int32_t layer) {
  layer_record* record = application_layer(layer);
  if (record == nullptr) {
    return -1;
  }
  // Freed before the record is cleared, which drops the only pointer to the pixels and marks the
  // slot free.
  std::free(record->pixels);
  *record = layer_record{};
  // Falls back to the base layer, so that drawing does not target an emptied slot.
  if (Selected == layer) {
    Selected = 0;
  }
  return 0;
}

TAVIX_CALL int32_t layer_select(int32_t layer) {
  // Lowest is 0 here: the base layer may be drawn on, though not moved.
  if (!in_use(layer, 0)) {
    return -1;
  }
  Selected = layer;
  return 0;
}

TAVIX_CALL int32_t layer_position(int32_t layer, int32_t x, int32_t y) {
  layer_record* record = application_layer(layer);
  if (record == nullptr) {
    return -1;
  }
  record->x = x;
  record->y = y;
  return 0;
}

TAVIX_CALL int32_t layer_opacity(int32_t layer, uint32_t opacity) {
  layer_record* record = application_layer(layer);
  if (record == nullptr || opacity > 255) {
    return -1;
  }
  record->opacity = opacity;
  return 0;
}

TAVIX_CALL int32_t layer_visible(int32_t layer, int32_t visible) {
  layer_record* record = application_layer(layer);
  if (record == nullptr) {
    return -1;
  }
  record->visible = visible != 0 ? 1 : 0;
  return 0;
}

TAVIX_CALL int32_t layer_z(int32_t layer, int32_t z) {
  layer_record* record = application_layer(layer);
  if (record == nullptr) {
    return -1;
  }
  record->z = z;
  return 0;
}

}  // namespace qorven::fb
