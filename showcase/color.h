// Colour arithmetic for the showcase's gradients.
#ifndef SHOWCASE_COLOR_H
#define SHOWCASE_COLOR_H

#include <stdint.h>

// The colour `step` / `steps` of the way from `from` to `to`, channel by
// channel, alpha included.
static inline uint32_t mix_color(uint32_t from, uint32_t to, int step, int steps) {
  uint32_t mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = (int)(from >> shift & 0xFF);
    const int b = (int)(to >> shift & 0xFF);
    mixed |= (uint32_t)(a + (b - a) * step / steps) << shift;
  }
  return mixed;
}

#endif
