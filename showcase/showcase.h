// The showcase's state: what the player has done so far and the layers that
// show it.
#ifndef SHOWCASE_SHOWCASE_H
#define SHOWCASE_SHOWCASE_H

#include <stdbool.h>
#include <stdint.h>

#include <tavix/tavix.h>

#define TEXT_CAPACITY 84
#define SPRITE_SIZE 72
#define CURSOR_SIZE 25

struct showcase {
  // Layer numbers from layer_create.
  int32_t panel;
  int32_t sprite;
  int32_t cursor;

  int32_t sprite_x;
  int32_t sprite_y;
  int sprite_color;  // index into SpriteColors
  int panel_color;   // index into PanelColors
  uint32_t panel_opacity;
  bool pointer_seen;  // the cursor stays hidden until the pointer first moves

  char text[TEXT_CAPACITY + 1];
  int text_length;
  int typed;  // every character typed, also those that did not fit
  int beeps;
  bool audio;
};

#define SPRITE_COLOR_COUNT 5
#define PANEL_COLOR_COUNT 4
extern const uint32_t SpriteColors[SPRITE_COLOR_COUNT];
extern const uint32_t PanelColors[PANEL_COLOR_COUNT];

// scene.c: creates the layers and draws what never changes.
void showcase_start(struct showcase* show, const tavix_api* api);
// scene.c: redraws what the player can change.
void showcase_draw(const struct showcase* show, const tavix_api* api);
// controls.c: applies this frame's input; false once the showcase should end.
bool showcase_update(struct showcase* show, const tavix_api* api);
// scene.c: stops the sound; the host frees the layers when the run ends.
void showcase_finish(const struct showcase* show, const tavix_api* api);

#endif
