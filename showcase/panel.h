// The translucent panel: typed text and what the input and audio are doing.
#ifndef SHOWCASE_PANEL_H
#define SHOWCASE_PANEL_H

#include "showcase.h"

#define PANEL_WIDTH 400
#define PANEL_HEIGHT 250

// Redraws the panel layer, which must be selected.
void draw_panel(const struct showcase* show, const tavix_api* api);

#endif
