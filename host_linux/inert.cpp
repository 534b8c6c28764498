// The graphics, layer and input slots used before, and without, the
// multimedia layer: they ignore their arguments.
#include "host.h"

namespace qorven {
namespace {

TAVIX_CALL void gfx_set_color(uint32_t) {}
// Fills both the gfx_clear and gfx_present slots, so giving it a body would change both.
TAVIX_CALL void gfx_nop() {}
TAVIX_CALL void gfx_put_pixel(int32_t, int32_t) {}
// Nothing keeps pixels here, so the result is 0 even right after gfx_put_pixel at the same
// position.
TAVIX_CALL uint32_t gfx_get_pixel(int32_t, int32_t) {
  return 0;
}
TAVIX_CALL void gfx_draw_line(int32_t, int32_t, int32_t, int32_t) {}
TAVIX_CALL void gfx_draw_rect(int32_t, int32_t, int32_t, int32_t) {}
TAVIX_CALL void gfx_fill_rect(int32_t, int32_t, int32_t, int32_t) {}
TAVIX_CALL void gfx_draw_circle(int32_t, int32_t, int32_t) {}
// No layer is made, so the result is -1 and not a number that could pass for a layer.
TAVIX_CALL int32_t gfx_layer(int32_t, int32_t) {
  return -1;
}
TAVIX_CALL int32_t gfx_destroy_layer(int32_t) {
  return -1;
}
TAVIX_CALL int32_t gfx_select_layer(int32_t) {
  return -1;
}
TAVIX_CALL int32_t gfx_layer_position(int32_t, int32_t, int32_t) {
  return -1;
}
TAVIX_CALL int32_t gfx_layer_opacity(int32_t, uint32_t) {
  return -1;
}
// Shared by layer_visible and layer_z, whose slots have the same signature.
TAVIX_CALL int32_t gfx_layer_value(int32_t, int32_t) {
  return -1;
}
TAVIX_CALL void input_nop() {}
// A result of 0 could be taken for a character code; -1 cannot.
TAVIX_CALL int32_t input_no_char() {
  return -1;
}
// The pointer is never followed, so even null has no effect.
TAVIX_CALL void gfx_image(const uint32_t*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, uint32_t,
                          uint32_t) {}

}  // namespace

// Only assigns pointers: a fill that runs later on the same table replaces these, and slots not
// named here keep their value.
void inert_fill_table(tavix_api& api) {
  api.gfx_color = gfx_set_color;
  api.gfx_clear = gfx_nop;
  api.gfx_present = gfx_nop;
  api.gfx_pixel = gfx_put_pixel;
  api.gfx_getpixel = gfx_get_pixel;
  api.gfx_line = gfx_draw_line;
  api.gfx_rect = gfx_draw_rect;
  api.gfx_circle = gfx_draw_circle;
  api.gfx_fillcircle = gfx_draw_circle;
  api.gfx_fillrect = gfx_fill_rect;
  api.layer_create = gfx_layer;
  api.layer_destroy = gfx_destroy_layer;
  api.layer_select = gfx_select_layer;
  api.layer_position = gfx_layer_position;
  api.layer_opacity = gfx_layer_opacity;
  api.layer_visible = gfx_layer_value;
  api.layer_z = gfx_layer_value;
  api.input_poll = input_nop;
  api.input_char = input_no_char;
  api.gfx_drawimage = gfx_image;
}

}  // namespace qorven
