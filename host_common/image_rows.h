// Row kernels of gfx_drawimage: source pixels stored opaque (alpha forced to
// 255) into a destination run, either a contiguous run of the source or the
// source columns a table names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qorven::fb {

// A caller's image need not be 4-byte aligned; a copy through memcpy reads
// such a pixel soundly and compiles to the same single load as an aligned one.
inline uint32_t load_pixel(const uint32_t* pixel) {
  uint32_t value;
  std::memcpy(&value, pixel, sizeof value);
  return value;
}

struct ImageRowKernel {
  const char* name;
  // target[i] = source[i] | 0xFF000000 for i < count.
  void (*copy)(uint32_t* target, const uint32_t* source, size_t count);
  // target[i] = source[columns[i]] | 0xFF000000 for i < count, where the
  // columns never decrease and are below width, itself at most INT32_MAX.
  void (*gather)(uint32_t* target, const uint32_t* source, size_t width, const uint32_t* columns,
                 size_t count);
};

extern const ImageRowKernel kImageRowsScalar;
// Callable only where image_rows_avx2_supported() holds.
extern const ImageRowKernel kImageRowsAvx2;
bool image_rows_avx2_supported();

// The kernel gfx_drawimage uses: the fastest this machine runs, chosen once.
const ImageRowKernel& image_rows_current();
// Makes gfx_drawimage use `kernel`, which must be one this machine runs;
// returns the one replaced.
const ImageRowKernel& image_rows_use(const ImageRowKernel& kernel);

}  // namespace qorven::fb
