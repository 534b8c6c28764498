// Row kernels of the composition: blend a run of layer pixels, scaled by the
// layer's opacity, over a run of opaque pixels (Display, or the base layer
// under the lowest layer). Every kernel computes blend() with destination
// alpha 255, where the divisor is the constant 255 * 255 and the result is
// channel = (d * (255 - a) + s * a + 127) / 255 with a = (alpha * opacity + 127) / 255.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qorven::fb {

// Blends count layer pixels from source, scaled by opacity, over the opaque
// pixels at below and stores the result at destination. below may be
// destination itself; otherwise the two runs must not overlap.
using compose_over_fn = void (*)(uint32_t* destination, const uint32_t* below,
                                 const uint32_t* source, size_t count, uint32_t opacity);
// Exact on every machine.
void compose_over_scalar(uint32_t* destination, const uint32_t* below, const uint32_t* source,
                         size_t count, uint32_t opacity);
// Exact; callable only where compose_row_avx2_supported() holds.
void compose_over_avx2(uint32_t* destination, const uint32_t* below, const uint32_t* source,
                       size_t count, uint32_t opacity);
bool compose_row_avx2_supported();
// Exact; callable only where compose_row_avx512_supported() holds.
void compose_over_avx512(uint32_t* destination, const uint32_t* below, const uint32_t* source,
                         size_t count, uint32_t opacity);
bool compose_row_avx512_supported();

struct RowKernel {
  const char* name;
  compose_over_fn over;
};

// The kernels this machine runs, fastest first; the scalar kernel is last.
struct RowKernels {
  std::array<RowKernel, 3> kernel;
  size_t count;
  const RowKernel* begin() const { return kernel.data(); }
  const RowKernel* end() const { return kernel.data() + count; }
};
const RowKernels& compose_kernels_supported();

// The kernel compose_layers uses: the fastest this machine runs, chosen once.
compose_over_fn compose_over_current();
// Makes compose_layers use `kernel`, which must be one this machine runs, so
// that tests and benchmarks can compare kernels; returns the one replaced.
compose_over_fn compose_over_use(compose_over_fn kernel);

// Replaces the composition's helper threads with `count` new ones, so that
// tests and benchmarks can compare; returns how many ran before.
size_t compose_helpers_restart(size_t count);

// x / 255 for x <= 65534: the high half of (x + 1) * 257. The vector kernels
// use the same identity per 16-bit lane, folding the + 1 into their rounding.
inline constexpr uint32_t divide_by_255(uint32_t x) {
  return ((x + 1) * 257) >> 16;
}

// The multiplier pairs (255 - a, a) of a pixel's three colour channels and
// (255, 0) of its alpha, as the vector kernels lay them out: four 16-bit
// lanes, blue first, the weight of the pixel below in each low byte.
inline constexpr uint64_t pixel_weights(uint32_t a) {
  const uint64_t colour = (255 - a) | a << 8;
  return colour | colour << 16 | colour << 32 | uint64_t{0x00FF} << 48;
}

// Per 16-bit field, (v + 1 + (v >> 8)) >> 8 equals v / 255 for v <= 65534.
inline constexpr uint32_t divide_fields_by_255(uint32_t fields) {
  return ((fields + ((fields >> 8) & 0x00FF00FFu) + 0x00010001u) >> 8) & 0x00FF00FFu;
}

// blend(d, s, opacity) for an opaque d, given the effective alpha a, with red
// and blue computed side by side in one word.
inline constexpr uint32_t blend_over_opaque(uint32_t d, uint32_t s, uint32_t a) {
  const uint32_t keep = 255 - a;
  // Each field stays below 65536: 255 * 255 + 127.
  const uint32_t red_blue = (d & 0x00FF00FFu) * keep + (s & 0x00FF00FFu) * a + 0x007F007Fu;
  const uint32_t green = ((d >> 8) & 0xFFu) * keep + ((s >> 8) & 0xFFu) * a + 127;
  return 0xFF000000u | divide_fields_by_255(red_blue) | (divide_by_255(green) << 8);
}

}  // namespace qorven::fb
