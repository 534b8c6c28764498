// Portable row kernel.
#include "host_common/compose_row.h"

namespace qorven::fb {

void compose_over_scalar(uint32_t* destination, const uint32_t* below, const uint32_t* source,
                         size_t count, uint32_t opacity) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t s = source[i];
    // Adding 127 rounds to the nearest, so a is 255 only when alpha and opacity both are: 254 *
    // 255 + 127 gives 254.
    const uint32_t a = divide_by_255((s >> 24) * opacity + 127);
    if (a == 255) {
      destination[i] = s | 0xFF000000u;
    } else if (a != 0) {
      destination[i] = blend_over_opaque(below[i], s, a);
    } else if (below != destination) {
      // Composing in place needs no store here, because the pixel already holds the result.
      destination[i] = below[i];
    }
  }
}

}  // namespace qorven::fb
