// Block letters for the showcase: a 5 x 7 font drawn with filled squares.
#ifndef SHOWCASE_FONT_H
#define SHOWCASE_FONT_H

#include <tavix/tavix.h>

// Each font pixel becomes a scale x scale square; a character is 6 x scale wide.
#define FONT_ADVANCE(scale) (6 * (scale))
#define FONT_HEIGHT(scale) (7 * (scale))

// Draws text in the current colour into the selected layer. Lower case is
// shown as upper case; characters the font lacks are shown as a solid block.
void draw_text(const tavix_api* api, int32_t x, int32_t y, int32_t scale, const char* text);

#endif
