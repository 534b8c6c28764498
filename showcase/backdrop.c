/*
 * Paints layer 0 from back to front: the gradient first, then the title, the captions and the help
 * bar over it. The helpers share the api's selected layer and current colour, so draw_backdrop
 * selects the layer once and each helper sets a colour before it draws text or shapes. The
 * gradient is opaque, so anything drawn into layer 0 earlier is covered.
 */
#include "backdrop.h"

#include "color.h"
#include "font.h"

#define HEIGHT 640
#define TOP_COLOR 0xFF101833u
#define BOTTOM_COLOR 0xFF3B1B4Du
#define HELP_BAR_Y 604

// One rectangle per row, each with its own colour, in a single call.
static void draw_gradient(const tavix_api* api) {
  // Static keeps the 640 rectangles off the stack; each call refills them.
  static color_rect rows[HEIGHT];
  for (int y = 0; y < HEIGHT; ++y) {
    // Dividing by HEIGHT - 1 lets the last row, 639, reach BOTTOM_COLOR exactly.
    rows[y] = (color_rect){.x = 0,
                           .y = y,
                           .width = (int32_t)api->display_width,
                           .height = 1,
                           .color = mix_color(TOP_COLOR, BOTTOM_COLOR, y, HEIGHT - 1)};
  }
  api->gfx_fillrects(rows, HEIGHT);
}

static void draw_shadowed_text(const tavix_api* api, int32_t x, int32_t y, int32_t scale,
                               const char* text, uint32_t color) {
  // The shadow goes first so that the text covers it. Its offset grows with the scale: 4 pixels at
  // scale 6, 2 at scale 3.
  api->gfx_color(0x90000000);
  draw_text(api, x + scale / 2 + 1, y + scale / 2 + 1, scale, text);
  api->gfx_color(color);
  draw_text(api, x, y, scale, text);
}

static void draw_title(const tavix_api* api) {
  draw_shadowed_text(api, 32, 26, 6, "TAVIX", 0xFFFFFFFF);
  draw_shadowed_text(api, 222, 40, 3, "SHOWCASE", 0xFFFFB020);
  api->gfx_color(0xFFA8B0E0);
  draw_text(api, 222, 74, 2, "ONE APPLICATION, ANY HOST");
  draw_text(api, 576, 74, 2, "960 X 640, 64 LAYERS");
}

static void draw_layer_caption(const tavix_api* api) {
  api->gfx_color(0xFFA8B0E0);
  draw_text(api, 830, 430, 2, "Z ORDER");
  draw_text(api, 830, 452, 2, "AND");
  draw_text(api, 830, 474, 2, "OPACITY");
}

static void draw_help_bar(const tavix_api* api) {
  api->gfx_color(0x90000000);
  api->gfx_fillrect(0, HELP_BAR_Y, (int32_t)api->display_width, HEIGHT - HELP_BAR_Y);
  api->gfx_color(0x40FFFFFF);
  api->gfx_line(0, HELP_BAR_Y, (int32_t)api->display_width - 1, HELP_BAR_Y);
  static const char help[] =
      "ARROWS MOVE  BUTTONS: COLOUR  WHEEL: FADE  TYPE  ENTER: BEEP  ESC: QUIT";
  // Because help is an array, sizeof counts its bytes, less one for the terminator: 71 characters
  // of 12 pixels make 852, so a 960 pixel display starts the text at x = 54.
  const int32_t width = (int32_t)(sizeof help - 1) * FONT_ADVANCE(2);
  api->gfx_color(0xFFD8DCF8);
  draw_text(api, ((int32_t)api->display_width - width) / 2, HELP_BAR_Y + 12, 2, help);
}

void draw_backdrop(const tavix_api* api) {
  api->layer_select(0);
  draw_gradient(api);
  draw_title(api);
  draw_layer_caption(api);
  draw_help_bar(api);
}
