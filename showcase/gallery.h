// Six cards on the base layer, one per drawing primitive.
#ifndef SHOWCASE_GALLERY_H
#define SHOWCASE_GALLERY_H

#include <tavix/tavix.h>

void draw_gallery(const tavix_api* api);

#endif
