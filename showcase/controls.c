// What the keyboard and the mouse do.
#include "beep.h"
#include "showcase.h"

#include <tavix/keys.h>

// Applies one frame of input to the showcase state and draws nothing itself. Keys and mouse are
// read from fields of the api, so the caller has to poll input first, while typed characters are
// fetched one by one through input_char. Escape ends the update before anything else changes.
#define SPRITE_STEP 6
#define OPACITY_STEP 16
#define MIN_PANEL_OPACITY 32

static int32_t clamp(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}

// A tap between two frames still moves the sprite once: it shows up as a
// press even when the key is already up again.
static int key_active(const tavix_api* api, int key) {
  return api->keys_pressed[key] || api->keys_down[key];
}

static void move_sprite(struct showcase* show, const tavix_api* api) {
  // Each key counts as 0 or 1, so opposite keys cancel out.
  const int dx = key_active(api, TAVIX_KEY_RIGHT) - key_active(api, TAVIX_KEY_LEFT);
  const int dy = key_active(api, TAVIX_KEY_DOWN) - key_active(api, TAVIX_KEY_UP);
  show->sprite_x =
      clamp(show->sprite_x + dx * SPRITE_STEP, 0, (int32_t)api->display_width - SPRITE_SIZE);
  show->sprite_y =
      clamp(show->sprite_y + dy * SPRITE_STEP, 0, (int32_t)api->display_height - SPRITE_SIZE);
}

static void use_mouse(struct showcase* show, const tavix_api* api) {
  if (api->mouse_dx != 0 || api->mouse_dy != 0)
    show->pointer_seen = true;
  if (api->mouse_pressed & TAVIX_MOUSE_LEFT)
    show->sprite_color = (show->sprite_color + 1) % SPRITE_COLOR_COUNT;
  if (api->mouse_pressed & TAVIX_MOUSE_RIGHT)
    show->panel_color = (show->panel_color + 1) % PANEL_COLOR_COUNT;
  // Signed arithmetic keeps a downward scroll from wrapping round: 40 with a wheel of -1 gives 24,
  // which is raised to 32.
  show->panel_opacity = (uint32_t)clamp(
      (int32_t)show->panel_opacity + api->mouse_wheel * OPACITY_STEP, MIN_PANEL_OPACITY, 255);
}

static void take_text(struct showcase* show, const tavix_api* api) {
  for (int c = api->input_char(); c >= 0; c = api->input_char()) {
    ++show->typed;
    // No terminator is written here, so the bytes beyond text_length must already be zero; the
    // last byte of text is never filled.
    if (c >= ' ' && c < 127 && show->text_length < TEXT_CAPACITY)
      show->text[show->text_length++] = (char)c;
  }
  // Clearing the removed character keeps the text terminated for the next append.
  if (api->keys_pressed[TAVIX_KEY_BACKSPACE] && show->text_length > 0)
    show->text[--show->text_length] = '\0';
}

bool showcase_update(struct showcase* show, const tavix_api* api) {
  // The window's close button arrives as Escape too.
  if (api->keys_pressed[TAVIX_KEY_ESCAPE])
    return false;
  move_sprite(show, api);
  use_mouse(show, api);
  take_text(show, api);
  if (api->keys_pressed[TAVIX_KEY_ENTER] && show->audio) {
    beep_play(api);
    ++show->beeps;
  }
  return true;
}
