// The drawing state, its start and its tear-down.
#include <cstdlib>

#include "host_common/framebuffer.h"

namespace qorven::fb {

std::array<layer_record, kLayerCount> Layers{};
int32_t Selected = 0;
uint32_t Color = kColorAtLoad;
uint32_t* Display = nullptr;

namespace {

uint32_t* allocate_pixels(uint64_t count) {
  return static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
}

}  // namespace

bool framebuffer_init(uint32_t base_fill) {
  // A repeated start first stops the helpers and frees the earlier buffers, which the assignments
  // below would otherwise leak.
  framebuffer_cleanup();
  constexpr uint64_t display_pixels = uint64_t{kDisplayWidth} * kDisplayHeight;
  uint32_t* base = allocate_pixels(display_pixels);
  uint32_t* display = allocate_pixels(display_pixels);
  // Nothing global is assigned until both buffers exist, so a failure leaves the cleaned-up state.
  // Freeing the null one of the pair does nothing.
  if (base == nullptr || display == nullptr) {
    std::free(base);
    std::free(display);
    return false;
  }
  // Composition relies on the base layer being opaque.
  const uint32_t fill = base_fill | 0xFF000000u;
  for (uint64_t i = 0; i < display_pixels; ++i) {
    base[i] = fill;
  }
  // The base layer starts at full opacity, at the origin, with z 0 and visible.
  Layers[0] = layer_record{base, kDisplayWidth, kDisplayHeight, 255, 0, 0, 0, 1};
  Display = display;
  // The helpers start last, once the base layer and Display are in place.
  compose_helpers_start();
  return true;
}

void framebuffer_cleanup() {
  // The helpers share the composition's rows, so they stop before the pixels they work on are
  // freed.
  compose_helpers_stop();
  for (layer_record& layer : Layers) {
    std::free(layer.pixels);
    // Clearing the record nulls its pixels, which marks it free and lets cleanup run again without
    // freeing twice.
    layer = layer_record{};
  }
  std::free(Display);
  Display = nullptr;
  Selected = 0;
  Color = kColorAtLoad;
}

void framebuffer_fill_slots(tavix_api& api) {
  api.gfx_color = gfx_color;
  api.gfx_clear = gfx_clear;
  api.gfx_pixel = gfx_pixel;
  api.gfx_getpixel = gfx_getpixel;
  api.gfx_line = gfx_line;
  api.gfx_rect = gfx_rect;
  api.gfx_fillrect = gfx_fillrect;
  api.gfx_circle = gfx_circle;
  api.gfx_fillcircle = gfx_fillcircle;
  api.layer_create = layer_create;
  api.layer_destroy = layer_destroy;
  api.layer_select = layer_select;
  api.layer_position = layer_position;
  api.layer_opacity = layer_opacity;
  api.layer_visible = layer_visible;
  api.layer_z = layer_z;
  api.gfx_fillrects = gfx_fillrects;
  api.gfx_drawimage = gfx_drawimage;
}

}  // namespace qorven::fb
