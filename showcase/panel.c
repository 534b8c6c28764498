/*
 * Rebuilds the whole panel from the showcase's state and the current mouse position, keeping
 * nothing between calls. The background fill wipes the previous contents, after which the heading,
 * text box and status lines are drawn. Coordinates are relative to the panel's layer, so moving
 * the layer needs no change here.
 */
#include "panel.h"

#include <stdio.h>

#include "font.h"

#define INK 0xFF1B1F3Bu
#define FAINT_INK 0xFF8088A8u
#define MARGIN 20
#define TEXT_BOX_Y 48
#define TEXT_BOX_HEIGHT 88
#define LINE_SPACING 22
// 84 / 3 gives 28 characters, 336 pixels at scale 2, which fits the 350 to the right of the text's
// left edge.
#define CHARS_PER_LINE (TEXT_CAPACITY / 3)
#define STATUS_Y 152

// Typed text in lines of CHARS_PER_LINE, with a caret after the last one.
static void draw_typed_text(const struct showcase* show, const tavix_api* api) {
  api->gfx_color(FAINT_INK);
  api->gfx_rect(MARGIN, TEXT_BOX_Y, PANEL_WIDTH - 2 * MARGIN, TEXT_BOX_HEIGHT);
  const int32_t left = MARGIN + 10, top = TEXT_BOX_Y + 10;
  if (show->text_length == 0) {
    draw_text(api, left, top, 2, "TYPE SOMETHING...");
    return;
  }
  api->gfx_color(INK);
  char line[CHARS_PER_LINE + 1];
  for (int start = 0; start < show->text_length; start += CHARS_PER_LINE) {
    // The precision cuts a full line at 28 characters, while a shorter last line ends at the
    // terminator that text always keeps.
    snprintf(line, sizeof line, "%.*s", CHARS_PER_LINE, show->text + start);
    draw_text(api, left, top + start / CHARS_PER_LINE * LINE_SPACING, 2, line);
  }
  const int caret = show->text_length;
  // With 30 characters typed, the caret stands at column 2 of row 1: x = 30 + 24 = 54, y = 58 + 22
  // = 80.
  api->gfx_fillrect(left + caret % CHARS_PER_LINE * FONT_ADVANCE(2),
                    top + caret / CHARS_PER_LINE * LINE_SPACING, 2, FONT_HEIGHT(2));
}

static void draw_status(const struct showcase* show, const tavix_api* api) {
  char lines[4][40];
  snprintf(lines[0], sizeof lines[0], "CHARACTERS TYPED: %d", show->typed);
  snprintf(lines[1], sizeof lines[1], "PANEL OPACITY: %u", (unsigned)show->panel_opacity);
  if (show->pointer_seen)
    snprintf(lines[2], sizeof lines[2], "POINTER: %d, %d", (int)api->mouse_x, (int)api->mouse_y);
  else
    snprintf(lines[2], sizeof lines[2], "POINTER: MOVE IT HERE");
  if (show->audio)
    snprintf(lines[3], sizeof lines[3], "AUDIO: 48 KHZ, BEEPS: %d", show->beeps);
  else
    snprintf(lines[3], sizeof lines[3], "AUDIO: NONE, STILL FINE");
  api->gfx_color(INK);
  for (int i = 0; i < 4; ++i)
    draw_text(api, MARGIN, STATUS_Y + i * LINE_SPACING, 2, lines[i]);
}

void draw_panel(const struct showcase* show, const tavix_api* api) {
  api->gfx_color(PanelColors[show->panel_color]);
  api->gfx_clear();
  api->gfx_color(INK);
  api->gfx_rect(0, 0, PANEL_WIDTH, PANEL_HEIGHT);
  draw_text(api, MARGIN, 18, 2, "KEYBOARD AND MOUSE");
  draw_typed_text(show, api);
  draw_status(show, api);
}
