// AVX2 row kernel: eight pixels at a time in 16-bit lanes, with whole
// transparent or (at full opacity) opaque groups skipped or copied.
#include <immintrin.h>

#include "compose_row.h"

namespace tavix_fb {

namespace {

#define TAVIX_AVX2 __attribute__((target("avx2")))

// (x + 1 + (x >> 8)) >> 8 equals x / 255 for x <= 65534; every lane here
// stays at or below 255 * 255 + 127.
TAVIX_AVX2 inline __m256i divide_lanes_by_255(__m256i x) {
  const __m256i sum =
      _mm256_add_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), _mm256_set1_epi16(1));
  return _mm256_srli_epi16(sum, 8);
}

// Byte shuffles that widen each pixel's alpha into its four 16-bit lanes, for
// the two low and the two high pixels of each 128-bit half.
TAVIX_AVX2 inline __m256i alpha_spread(char first, char second) {
  constexpr char Z = char(0x80);
  return _mm256_setr_epi8(first, Z, first, Z, first, Z, first, Z, second, Z, second, Z, second, Z,
                          second, Z, first, Z, first, Z, first, Z, first, Z, second, Z, second, Z,
                          second, Z, second, Z);
}

template <bool FullOpacity>
TAVIX_AVX2 inline __m256i effective_alpha(__m256i s, __m256i spread, __m256i opacity) {
  const __m256i alpha = _mm256_shuffle_epi8(s, spread);
  if constexpr (FullOpacity) {
    return alpha;
  } else {
    return divide_lanes_by_255(
        _mm256_add_epi16(_mm256_mullo_epi16(alpha, opacity), _mm256_set1_epi16(127)));
  }
}

// d * (255 - a) + s * a + 127 rewritten as d * 255 + (s - d) * a + 127: the
// true value fits in 16 bits, so lane arithmetic modulo 2^16 gives it exactly
// with a single multiplication.
TAVIX_AVX2 inline __m256i blend_lanes(__m256i d, __m256i s, __m256i a) {
  const __m256i d255 = _mm256_sub_epi16(_mm256_slli_epi16(d, 8), d);
  const __m256i mixed = _mm256_mullo_epi16(_mm256_sub_epi16(s, d), a);
  return divide_lanes_by_255(
      _mm256_add_epi16(_mm256_add_epi16(d255, mixed), _mm256_set1_epi16(127)));
}

template <bool FullOpacity>
TAVIX_AVX2 inline __m256i blend_group(__m256i d, __m256i s, __m256i opacity) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low_alpha = effective_alpha<FullOpacity>(s, alpha_spread(3, 7), opacity);
  const __m256i high_alpha = effective_alpha<FullOpacity>(s, alpha_spread(11, 15), opacity);
  const __m256i low =
      blend_lanes(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero), low_alpha);
  const __m256i high =
      blend_lanes(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero), high_alpha);
  return _mm256_packus_epi16(low, high);
}

template <bool FullOpacity>
TAVIX_AVX2 size_t compose_groups(uint32_t* destination, const uint32_t* source, size_t count,
                                 uint32_t opacity) {
  const __m256i alpha_mask = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i opacity_lanes = _mm256_set1_epi16(short(opacity));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    const __m256i alpha = _mm256_and_si256(s, alpha_mask);
    if (_mm256_testz_si256(alpha, alpha_mask)) {
      continue;
    }
    auto* target = reinterpret_cast<__m256i*>(destination + i);
    if (FullOpacity && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alpha_mask)) == -1) {
      _mm256_storeu_si256(target, s);
      continue;
    }
    const __m256i blended = blend_group<FullOpacity>(_mm256_loadu_si256(target), s, opacity_lanes);
    _mm256_storeu_si256(target, _mm256_or_si256(blended, alpha_mask));
  }
  return i;
}

}  // namespace

bool compose_row_avx2_supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

TAVIX_AVX2 void compose_row_avx2(uint32_t* destination, const uint32_t* source, size_t count,
                                 uint32_t opacity) {
  const size_t done = opacity == 255 ? compose_groups<true>(destination, source, count, opacity)
                                     : compose_groups<false>(destination, source, count, opacity);
  compose_row_scalar(destination + done, source + done, count - done, opacity);
}

}  // namespace tavix_fb
