/*
 * Draws a grid of three by two labelled cards into layer 0, each showing one drawing primitive.
 * draw_card paints the translucent frame and label and returns the card's corner, from which the
 * matching function works out its own coordinates. The backdrop has to be in the layer already,
 * since the cards blend with what lies beneath them.
 */
#include "gallery.h"

#include "color.h"
#include "font.h"

// The inner area plus its margins must add up to the card: 12 + 120 + 12 = 144 across and 40 + 160
// + 12 = 212 down.
#define CARD_WIDTH 144
#define CARD_HEIGHT 212
#define CARD_GAP 16
#define GALLERY_X 32
#define GALLERY_Y 110
// The drawing area inside a card, below its label.
#define INNER_X 12
#define INNER_Y 40
#define INNER_WIDTH 120
#define INNER_HEIGHT 160

#define AMBER 0xFFFFB020u
#define PINK 0xFFFF4D6Du
#define GREEN 0xFF3DDC97u
#define SKY 0xFF4DC3FFu
#define VIOLET 0xFFB57BFFu

struct card {
  int32_t x;
  int32_t y;
};

static struct card draw_card(const tavix_api* api, int column, int row, const char* label) {
  // Column 2, row 1 lands at x = 32 + 2 * 160 = 352 and y = 110 + 228 = 338.
  const struct card card = {GALLERY_X + column * (CARD_WIDTH + CARD_GAP),
                            GALLERY_Y + row * (CARD_HEIGHT + CARD_GAP)};
  api->gfx_color(0x24FFFFFF);
  api->gfx_fillrect(card.x, card.y, CARD_WIDTH, CARD_HEIGHT);
  api->gfx_color(0x50FFFFFF);
  api->gfx_rect(card.x, card.y, CARD_WIDTH, CARD_HEIGHT);
  api->gfx_color(0xFFE8EAFF);
  draw_text(api, card.x + INNER_X, card.y + 14, 2, label);
  return card;
}

static void draw_lines(const tavix_api* api, struct card card) {
  const int32_t left = card.x + INNER_X, top = card.y + INNER_Y;
  const int32_t right = left + INNER_WIDTH, bottom = top + INNER_HEIGHT;
  // A fan from the bottom-left corner to points along the top and right edges.
  for (int i = 0; i <= 12; ++i) {
    api->gfx_color(mix_color(AMBER, PINK, i, 12));
    // Steps 0 to 6 walk the top edge and 7 to 12 go down the right one; step 6 is the shared
    // corner. Multiplying before dividing makes step 12 end exactly at the bottom, although 160 /
    // 6 is not whole.
    if (i <= 6)
      api->gfx_line(left, bottom, left + i * INNER_WIDTH / 6, top);
    else
      api->gfx_line(left, bottom, right, top + (i - 6) * INNER_HEIGHT / 6);
  }
}

static void draw_rects(const tavix_api* api, struct card card) {
  for (int i = 0; i < 7; ++i) {
    api->gfx_color(mix_color(SKY, VIOLET, i, 6));
    // Each rectangle moves in by 9 and 12 pixels and loses twice that in size, so all share one
    // centre. The seventh is still 12 x 16; an eighth would have a negative width.
    api->gfx_rect(card.x + INNER_X + i * 9, card.y + INNER_Y + i * 12, INNER_WIDTH - i * 18,
                  INNER_HEIGHT - i * 24);
  }
}

static void draw_circles(const tavix_api* api, struct card card) {
  // The largest radius, 56, stays within half the inner width, which is 60.
  for (int radius = 8; radius <= 56; radius += 8) {
    api->gfx_color(mix_color(GREEN, SKY, radius, 56));
    api->gfx_circle(card.x + CARD_WIDTH / 2, card.y + INNER_Y + INNER_HEIGHT / 2, radius);
  }
}

// Translucent colours, so the overlaps show the blending.
static void draw_filled_circles(const tavix_api* api, struct card card) {
  const int32_t x = card.x + INNER_X, y = card.y + INNER_Y;
  // The order of the circles matters: a later one blends over those before it.
  api->gfx_color(0xB0FF4D6D);
  api->gfx_fillcircle(x + 42, y + 50, 36);
  api->gfx_color(0xB0FFB020);
  api->gfx_fillcircle(x + 80, y + 74, 32);
  api->gfx_color(0xB04DC3FF);
  api->gfx_fillcircle(x + 46, y + 112, 34);
  api->gfx_color(0xB03DDC97);
  api->gfx_fillcircle(x + 92, y + 136, 20);
}

// A bar chart in one gfx_fillrects call: every bar carries its own colour.
static void draw_fillrects(const tavix_api* api, struct card card) {
  static const int32_t heights[6] = {60, 112, 84, 144, 100, 128};
  // The baseline lies 4 pixels above the bottom of the inner area, and bars grow upwards from it
  // by subtracting their height. The tallest, 144, still fits in the 156 pixels above.
  const int32_t bottom = card.y + INNER_Y + INNER_HEIGHT - 4;
  color_rect bars[6];
  for (int i = 0; i < 6; ++i) {
    bars[i] = (color_rect){.x = card.x + INNER_X + 4 + i * 19,
                           .y = bottom - heights[i],
                           .width = 14,
                           .height = heights[i],
                           .color = mix_color(GREEN, VIOLET, i, 5)};
  }
  api->gfx_fillrects(bars, 6);
  api->gfx_color(0xFFE8EAFF);
  api->gfx_line(card.x + INNER_X, bottom, card.x + INNER_X + INNER_WIDTH - 1, bottom);
}

#define IMAGE_SIZE 12

// A small generated picture: a colour ramp in a checker pattern.
static void make_image(uint32_t image[IMAGE_SIZE * IMAGE_SIZE]) {
  for (int y = 0; y < IMAGE_SIZE; ++y) {
    for (int x = 0; x < IMAGE_SIZE; ++x) {
      // Blends in two directions: across the top row from pink to amber, across the bottom row
      // from violet to sky, then between those two by y.
      const uint32_t ramp = mix_color(mix_color(PINK, AMBER, x, IMAGE_SIZE - 1),
                                      mix_color(VIOLET, SKY, x, IMAGE_SIZE - 1), y, IMAGE_SIZE - 1);
      // Odd squares go a third of the way to black, so a channel of 255 becomes 170. Black's alpha
      // is 0xFF like the ramp's, which keeps the picture opaque.
      image[y * IMAGE_SIZE + x] = (x + y) % 2 == 0 ? ramp : mix_color(ramp, 0xFF000000, 1, 3);
    }
  }
}

// The same image scaled by ten, by two and at its own size.
static void draw_images(const tavix_api* api, struct card card) {
  static uint32_t image[IMAGE_SIZE * IMAGE_SIZE];
  make_image(image);
  const int32_t x = card.x + INNER_X, y = card.y + INNER_Y;
  api->gfx_drawimage(image, IMAGE_SIZE, IMAGE_SIZE, IMAGE_SIZE, x, y, 120, 120);
  // Starting at 132, the 24 pixel copy ends at 156, inside the inner height of 160. The smallest
  // copy starts 6 pixels lower to share its vertical centre.
  api->gfx_drawimage(image, IMAGE_SIZE, IMAGE_SIZE, IMAGE_SIZE, x, y + 132, 24, 24);
  api->gfx_drawimage(image, IMAGE_SIZE, IMAGE_SIZE, IMAGE_SIZE, x + 36, y + 138, 12, 12);
}

void draw_gallery(const tavix_api* api) {
  api->layer_select(0);
  // The card is an argument, so it is painted before the primitive that goes on top of it.
  draw_lines(api, draw_card(api, 0, 0, "LINES"));
  draw_rects(api, draw_card(api, 1, 0, "RECTS"));
  draw_circles(api, draw_card(api, 2, 0, "CIRCLES"));
  draw_filled_circles(api, draw_card(api, 0, 1, "FILLED"));
  draw_fillrects(api, draw_card(api, 1, 1, "FILLRECTS"));
  draw_images(api, draw_card(api, 2, 1, "DRAWIMAGE"));
}
