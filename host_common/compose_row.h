// Row kernels of the composition: blend a run of layer pixels, scaled by the
// layer's opacity, over a run of Display pixels. Display is always opaque
// there, so every kernel computes blend() with destination alpha 255, where
// the divisor is the constant 255 * 255 and the result is
// channel = (d * (255 - a) + s * a + 127) / 255 with a = (alpha * opacity + 127) / 255.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavix_fb {

using compose_row_fn = void (*)(uint32_t* destination, const uint32_t* source, size_t count,
                                uint32_t opacity);

// Exact on every machine.
void compose_row_scalar(uint32_t* destination, const uint32_t* source, size_t count,
                        uint32_t opacity);
// Exact; callable only where compose_row_avx2_supported() holds.
void compose_row_avx2(uint32_t* destination, const uint32_t* source, size_t count,
                      uint32_t opacity);
bool compose_row_avx2_supported();

// The fastest exact kernel this machine runs, chosen once.
compose_row_fn compose_row_best();

// x / 255 for x <= 65535, by reciprocal multiplication.
inline constexpr uint32_t divide_by_255(uint32_t x) {
  return (x * 0x8081u) >> 23;
}

}  // namespace tavix_fb
