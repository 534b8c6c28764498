// AVX2 row kernel: eight pixels at a time in 16-bit lanes, with whole
// transparent or (at full opacity) opaque groups skipped or copied.
#include <immintrin.h>

#include "compose_row.h"

namespace tavix_fb {

namespace {

#define TAVIX_AVX2 __attribute__((target("avx2")))

TAVIX_AVX2 inline __m256i divide_lanes_by_255(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(short(0x8081))), 7);
}

// Four channels of two pixels per 128-bit half, widened to 16 bits.
TAVIX_AVX2 inline __m256i blend_lanes(__m256i d, __m256i s, __m256i opacity) {
  const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m256i bias = _mm256_set1_epi16(127);
  const __m256i a = divide_lanes_by_255(_mm256_add_epi16(_mm256_mullo_epi16(alpha, opacity), bias));
  const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  const __m256i sum = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(d, keep), _mm256_mullo_epi16(s, a)), bias);
  return divide_lanes_by_255(sum);
}

TAVIX_AVX2 inline __m256i blend_group(__m256i d, __m256i s, __m256i opacity) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low =
      blend_lanes(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero), opacity);
  const __m256i high =
      blend_lanes(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero), opacity);
  return _mm256_packus_epi16(low, high);
}

}  // namespace

bool compose_row_avx2_supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

TAVIX_AVX2 void compose_row_avx2(uint32_t* destination, const uint32_t* source, size_t count,
                                 uint32_t opacity) {
  const __m256i alpha_mask = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i opacity_lanes = _mm256_set1_epi16(short(opacity));
  const bool full_opacity = opacity == 255;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    const __m256i alpha = _mm256_and_si256(s, alpha_mask);
    if (_mm256_testz_si256(alpha, alpha_mask)) {
      continue;
    }
    auto* target = reinterpret_cast<__m256i*>(destination + i);
    if (full_opacity && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alpha_mask)) == -1) {
      _mm256_storeu_si256(target, s);
      continue;
    }
    const __m256i blended = blend_group(_mm256_loadu_si256(target), s, opacity_lanes);
    _mm256_storeu_si256(target, _mm256_or_si256(blended, alpha_mask));
  }
  compose_row_scalar(destination + i, source + i, count - i, opacity);
}

}  // namespace tavix_fb
