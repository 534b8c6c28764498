// AVX2 image row kernels: eight pixels a step, picked by their columns
// where the image is scaled.
#include <immintrin.h>

#include "host_common/image_rows.h"

namespace qorven::fb {

namespace {

#define TAVIX_AVX2 __attribute__((target("avx2")))

TAVIX_AVX2 void copy_opaque(uint32_t* target, const uint32_t* source, size_t count) {
  const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i), _mm256_or_si256(pixels, opaque));
  }
  kImageRowsScalar.copy(target + i, source + i, count - i);
}

// Where eight neighbouring columns lie within eight source pixels, as they
// do wherever the image is enlarged, one load and one permutation take the
// place of a gather, which is slow on some CPUs.
TAVIX_AVX2 void gather_opaque(uint32_t* target, const uint32_t* source, size_t width,
                              const uint32_t* columns, size_t count) {
  const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
  const int* base = reinterpret_cast<const int*>(source);
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i));
    const uint32_t first = columns[i];
    __m256i pixels;
    if (columns[i + 7] - first < 8 && first + 8 <= width) {
      const __m256i near = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + first));
      pixels =
          _mm256_permutevar8x32_epi32(near, _mm256_sub_epi32(at, _mm256_set1_epi32(int(first))));
    } else {
      pixels = _mm256_i32gather_epi32(base, at, 4);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i), _mm256_or_si256(pixels, opaque));
  }
  kImageRowsScalar.gather(target + i, source, width, columns + i, count - i);
}

}  // namespace

const ImageRowKernel kImageRowsAvx2{"avx2", copy_opaque, gather_opaque};

bool image_rows_avx2_supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

}  // namespace qorven::fb
