// The layers, from the bottom up: the base layer (backdrop and gallery),
// three translucent discs, the panel, the sprite and the pointer's cursor.
#include <string.h>

#include "backdrop.h"
#include "beep.h"
#include "gallery.h"
#include "panel.h"
#include "showcase.h"

// The order is the order in which clicks step through the colours; the state holds only an index.
const uint32_t SpriteColors[SPRITE_COLOR_COUNT] = {0xFFFFB020, 0xFFFF4D6D, 0xFF3DDC97, 0xFF4DC3FF,
                                                   0xFFB57BFF};
const uint32_t PanelColors[PANEL_COLOR_COUNT] = {0xFFF0EEFF, 0xFFDDFBEF, 0xFFFFE9D8, 0xFFD9ECFF};

#define PANEL_X 528
#define PANEL_Y 110
#define DISC_SIZE 130
#define CURSOR_COLOR 0xFFFFFFFF

// Returns the new layer's number without selecting it, so callers that draw select it themselves.
static int32_t make_layer(const tavix_api* api, int32_t width, int32_t height, int32_t x, int32_t y,
                          int32_t z) {
  const int32_t layer = api->layer_create(width, height);
  api->layer_position(layer, x, y);
  api->layer_z(layer, z);
  return layer;
}

// Each disc sits on its own layer; z decides which covers which, and the
// opacity of the whole layer how much of the others shows through.
static void make_disc(const tavix_api* api, int32_t x, int32_t y, int32_t z, uint32_t color,
                      uint32_t opacity) {
  // The number is not kept beyond this function because a disc is drawn once and never changed.
  const int32_t disc = make_layer(api, DISC_SIZE, DISC_SIZE, x, y, z);
  api->layer_opacity(disc, opacity);
  api->layer_select(disc);
  api->gfx_color(color);
  api->gfx_fillcircle(DISC_SIZE / 2, DISC_SIZE / 2, DISC_SIZE / 2 - 2);
  api->gfx_color(0xFFFFFFFF);
  api->gfx_circle(DISC_SIZE / 2, DISC_SIZE / 2, DISC_SIZE / 2 - 2);
}

static void draw_cursor(const tavix_api* api, int32_t cursor) {
  // The odd size of 25 gives a true centre, 12, with 12 pixels on either side.
  const int32_t middle = CURSOR_SIZE / 2;
  api->layer_select(cursor);
  api->gfx_color(CURSOR_COLOR);
  api->gfx_circle(middle, middle, 8);
  api->gfx_line(middle, 0, middle, CURSOR_SIZE - 1);
  api->gfx_line(0, middle, CURSOR_SIZE - 1, middle);
}

static void draw_sprite(const struct showcase* show, const tavix_api* api) {
  const int32_t middle = SPRITE_SIZE / 2;
  api->layer_select(show->sprite);
  // Clearing with a fully transparent colour removes the last frame's ball and leaves the corners
  // see-through. Without it the translucent shadow and highlight would build up.
  api->gfx_color(0x00000000);
  api->gfx_clear();
  api->gfx_color(0x60000000);
  // Radius 30 and an offset of 4 take the shadow down to 36 + 4 + 30 = 70, within the 72 pixel
  // layer.
  api->gfx_fillcircle(middle + 3, middle + 4, middle - 6);
  api->gfx_color(SpriteColors[show->sprite_color]);
  api->gfx_fillcircle(middle, middle, middle - 6);
  api->gfx_color(0x90FFFFFF);
  api->gfx_fillcircle(middle - 10, middle - 10, 9);
  api->gfx_color(0xFFFFFFFF);
  api->gfx_circle(middle, middle, middle - 3);
}

void showcase_start(struct showcase* show, const tavix_api* api) {
  // Zeroing comes before the start values. It also selects the first colours, hides the cursor and
  // leaves text empty and terminated.
  memset(show, 0, sizeof *show);
  show->sprite_x = 860;
  show->sprite_y = 318;
  show->panel_opacity = 208;
  // The backdrop's opaque gradient would erase the gallery if they were swapped.
  draw_backdrop(api);
  draw_gallery(api);
  make_disc(api, 560, 390, 1, 0xFFFF4D6D, 230);
  make_disc(api, 680, 390, 2, 0xFF3DDC97, 190);
  make_disc(api, 620, 464, 3, 0xFF4DC3FF, 150);
  // The gaps in z leave room between the discs at 1 to 3, the panel, the sprite and the cursor,
  // which must stay on top.
  show->panel = make_layer(api, PANEL_WIDTH, PANEL_HEIGHT, PANEL_X, PANEL_Y, 10);
  // Position 0, 0 is provisional: showcase_draw places the sprite and cursor before the first
  // frame is presented.
  show->sprite = make_layer(api, SPRITE_SIZE, SPRITE_SIZE, 0, 0, 20);
  show->cursor = make_layer(api, CURSOR_SIZE, CURSOR_SIZE, 0, 0, 30);
  draw_cursor(api, show->cursor);
  // A failed open does not stop the showcase; the flag merely keeps later code from playing or
  // stopping a sound.
  show->audio = beep_open(api);
}

void showcase_draw(const struct showcase* show, const tavix_api* api) {
  api->layer_select(show->panel);
  draw_panel(show, api);
  // Opacity belongs to the layer, so it fades the text and background together and the panel's
  // colours stay opaque.
  api->layer_opacity(show->panel, show->panel_opacity);
  draw_sprite(show, api);
  api->layer_position(show->sprite, show->sprite_x, show->sprite_y);
  api->layer_visible(show->cursor, show->pointer_seen);
  // Subtracting 12 puts the cross's centre on the pointer; only the layer moves, and its picture
  // is not redrawn.
  api->layer_position(show->cursor, api->mouse_x - CURSOR_SIZE / 2, api->mouse_y - CURSOR_SIZE / 2);
}

void showcase_finish(const struct showcase* show, const tavix_api* api) {
  if (show->audio)
    beep_close(api);
}
