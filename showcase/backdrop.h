// The base layer: everything behind the layers that never changes.
#ifndef SHOWCASE_BACKDROP_H
#define SHOWCASE_BACKDROP_H

#include <tavix/tavix.h>

// Draws the gradient, the title, the captions and the help line into layer 0.
void draw_backdrop(const tavix_api* api);

#endif
