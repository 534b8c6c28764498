// The software framebuffer both hosts share: a 960 x 640 display, 64 layers
// of 0xAARRGGBB pixels (straight alpha), a drawing colour, a selected target,
// the drawing primitives and the composition into Display.
#pragma once

#include <tavix/tavix.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "host_common/blend.h"

namespace qorven::fb {

inline constexpr int32_t kLayerCount = 64;
inline constexpr uint32_t kDisplayWidth = TAVIX_DISPLAY_WIDTH;
inline constexpr uint32_t kDisplayHeight = TAVIX_DISPLAY_HEIGHT;
inline constexpr uint32_t kColorAtLoad = 0xFFFFFFFFu;

// Base layer contents at start: opaque black on Linux, the white of a clear
// with the load colour on Windows.
inline constexpr uint32_t kBaseFillLinux = 0xFF000000u;
inline constexpr uint32_t kBaseFillWindows = kColorAtLoad;

struct layer_record {
  uint32_t* pixels;  // width x height, row-major; null means the record is free
  uint32_t width;
  uint32_t height;
  uint32_t opacity;  // 0 to 255, multiplies every pixel's alpha when composed
  int32_t x;
  int32_t y;
  int32_t z;  // larger is drawn later
  uint32_t visible;
};

// Index 0 is the base layer (960 x 640, always allocated while running).
extern std::array<layer_record, kLayerCount> Layers;
// The layer every primitive draws into; always an allocated record.
extern int32_t Selected;
extern uint32_t Color;
// 960 x 640 composition result, rows of 960; null when not initialised.
extern uint32_t* Display;

// Allocates the base layer (filled with base_fill, alpha forced opaque) and
// Display, starting from the load values. On allocation failure returns false
// with nothing allocated; drawing then does nothing and layer calls fail.
bool framebuffer_init(uint32_t base_fill);
// Frees every layer and Display, nulls them and restores the load values.
void framebuffer_cleanup();
// Stores every graphics and layer slot except gfx_present.
void framebuffer_fill_slots(tavix_api& api);

// Blends c into the selected layer over left <= column < right,
// top <= row < bottom, clipped to the layer.
void fill_bounds_color(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t c);
// Fills Display from the base layer and the visible application layers.
// The rows are shared out to a few helper threads, which framebuffer_init
// asks for (compose_helpers_start), the first composition starts and
// framebuffer_cleanup stops.
void compose_layers();
// The same frame into target, rows of kDisplayWidth pixels whose starts are
// pitch pixels apart (pitch >= kDisplayWidth), such as a locked texture.
void compose_layers_into(uint32_t* target, size_t pitch);
// Asks for the composition's helpers, started by the next composition: up
// to five, one fewer than the processors this process may use, none on a
// single processor.
void compose_helpers_start();
void compose_helpers_stop();

TAVIX_CALL void gfx_color(uint32_t color);
TAVIX_CALL void gfx_clear();
TAVIX_CALL void gfx_pixel(int32_t x, int32_t y);
TAVIX_CALL uint32_t gfx_getpixel(int32_t x, int32_t y);
TAVIX_CALL void gfx_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
TAVIX_CALL void gfx_rect(int32_t x, int32_t y, int32_t width, int32_t height);
TAVIX_CALL void gfx_fillrect(int32_t x, int32_t y, int32_t width, int32_t height);
TAVIX_CALL void gfx_circle(int32_t cx, int32_t cy, int32_t radius);
TAVIX_CALL void gfx_fillcircle(int32_t cx, int32_t cy, int32_t radius);
TAVIX_CALL void gfx_fillrects(const color_rect* rects, uint32_t count);
TAVIX_CALL void gfx_drawimage(const uint32_t* pixels, uint32_t width, uint32_t height,
                              uint32_t stride, int32_t x, int32_t y, uint32_t dest_width,
                              uint32_t dest_height);

TAVIX_CALL int32_t layer_create(int32_t width, int32_t height);
TAVIX_CALL int32_t layer_destroy(int32_t layer);
TAVIX_CALL int32_t layer_select(int32_t layer);
TAVIX_CALL int32_t layer_position(int32_t layer, int32_t x, int32_t y);
TAVIX_CALL int32_t layer_opacity(int32_t layer, uint32_t opacity);
TAVIX_CALL int32_t layer_visible(int32_t layer, int32_t visible);
TAVIX_CALL int32_t layer_z(int32_t layer, int32_t z);

}  // namespace qorven::fb
