// AVX2 row kernel: groups of eight pixels. The pixels below are opaque, so
// every channel is (d * (255 - a) + s * a + 127) / 255: one multiply-add of
// byte pairs gives the weighted sum and one high multiplication divides it.
#include <immintrin.h>

#include "host_common/compose_row.h"

namespace qorven::fb {

namespace {

#define TAVIX_AVX2 __attribute__((target("avx2")))

// divide_by_255 lane by lane: (v - 1) / 255 for 1 <= v <= 65535.
TAVIX_AVX2 inline __m256i divide_predecessor_by_255(__m256i v) {
  return _mm256_mulhi_epu16(v, _mm256_set1_epi16(257));
}

// (alpha * opacity + 127) / 255 in the low byte of each pixel.
TAVIX_AVX2 inline __m256i faded_alpha(__m256i s, __m256i opacity) {
  const __m256i scaled = _mm256_mullo_epi16(_mm256_srli_epi32(s, 24), opacity);
  return divide_predecessor_by_255(_mm256_add_epi16(scaled, _mm256_set1_epi16(128)));
}

// The byte pair (255 - a, a) in every colour lane of an unpacked half, where
// a is byte `first` of each pixel's alpha source and `second` = first + 4
// names the next pixel. Alpha lanes get (255, 0), which keeps Display's 255.
TAVIX_AVX2 inline __m256i weights(__m256i alpha, char first) {
  constexpr char Z = char(0x80);
  const char second = char(first + 4);
  const __m256i spread =
      _mm256_setr_epi8(first, first, first, first, first, first, Z, Z, second, second, second,
                       second, second, second, Z, Z, first, first, first, first, first, first, Z, Z,
                       second, second, second, second, second, second, Z, Z);
  return _mm256_xor_si256(_mm256_shuffle_epi8(alpha, spread), _mm256_set1_epi16(0x00FF));
}

// With channels biased to signed bytes, (255 - a) * (d - 128) + a * (s - 128)
// stays within +-32640, so the saturating multiply-add is exact; adding 32768
// restores d * (255 - a) + s * a + 128, one more than the dividend.
TAVIX_AVX2 inline __m256i mix_lanes(__m256i weights, __m256i biased_pairs) {
  const __m256i sum = _mm256_maddubs_epi16(weights, biased_pairs);
  return divide_predecessor_by_255(_mm256_xor_si256(sum, _mm256_set1_epi16(short(0x8000))));
}

// Blends eight source pixels over eight opaque ones, given the weights of
// the pixels in the low and the high unpacked halves.
TAVIX_AVX2 inline __m256i blend_weighted(__m256i d, __m256i s, __m256i low_weights,
                                         __m256i high_weights) {
  const __m256i bias = _mm256_set1_epi8(char(0x80));
  const __m256i biased_d = _mm256_xor_si256(d, bias);
  const __m256i biased_s = _mm256_xor_si256(s, bias);
  const __m256i low = mix_lanes(low_weights, _mm256_unpacklo_epi8(biased_d, biased_s));
  const __m256i high = mix_lanes(high_weights, _mm256_unpackhi_epi8(biased_d, biased_s));
  return _mm256_packus_epi16(low, high);
}

// With each pixel's effective alpha at byte `at` of its lane in `alpha`.
TAVIX_AVX2 inline __m256i blend_group(__m256i d, __m256i s, __m256i alpha, char at) {
  return blend_weighted(d, s, weights(alpha, at), weights(alpha, char(at + 8)));
}

template <bool FullOpacity>
TAVIX_AVX2 inline __m256i compose_group(__m256i d, __m256i s, __m256i opacity) {
  if constexpr (FullOpacity) {
    return blend_group(d, s, s, 3);
  } else {
    return blend_group(d, s, faded_alpha(s, opacity), 0);
  }
}

// Groups per block. A block is classified once, since a mispredicted branch
// costs more than blending a group: a block whose pixels share one alpha has
// one effective alpha, so it is skipped, copied, or blended with weights
// worked out once; any other block is blended group by group.
constexpr size_t kBlockGroups = 8;
constexpr size_t kBlockPixels = 8 * kBlockGroups;

TAVIX_AVX2 inline __m256i load(const uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
TAVIX_AVX2 inline void store(uint32_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// A block whose source pixels s all have alpha `alpha`.
TAVIX_AVX2 inline void compose_shared_alpha(uint32_t* destination, const uint32_t* below,
                                            const __m256i (&s)[kBlockGroups], uint32_t alpha,
                                            uint32_t opacity) {
  const uint32_t a = divide_by_255(alpha * opacity + 127);
  if (a == 0) {
    for (size_t g = 0; g < kBlockGroups && below != destination; ++g) {
      store(destination + 8 * g, load(below + 8 * g));
    }
  } else if (a == 255) {
    // Only an opaque source at full opacity: its pixels are the result.
    for (size_t g = 0; g < kBlockGroups; ++g) {
      store(destination + 8 * g, s[g]);
    }
  } else {
    const __m256i shared = _mm256_set1_epi64x(int64_t(pixel_weights(a)));
    for (size_t g = 0; g < kBlockGroups; ++g) {
      store(destination + 8 * g, blend_weighted(load(below + 8 * g), s[g], shared, shared));
    }
  }
}

template <bool FullOpacity>
TAVIX_AVX2 size_t compose_groups(uint32_t* destination, const uint32_t* below,
                                 const uint32_t* source, size_t count, uint32_t opacity) {
  const __m256i alpha_mask = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i opacity_lanes = _mm256_set1_epi16(short(opacity));
  size_t i = 0;
  for (; i + kBlockPixels <= count; i += kBlockPixels) {
    const uint32_t alpha = source[i] >> 24;
    const __m256i first = _mm256_set1_epi32(int(alpha << 24));
    __m256i s[kBlockGroups];
    __m256i differs = _mm256_setzero_si256();
    for (size_t g = 0; g < kBlockGroups; ++g) {
      s[g] = load(source + i + 8 * g);
      differs = _mm256_or_si256(differs, _mm256_xor_si256(s[g], first));
    }
    if (_mm256_testz_si256(differs, alpha_mask)) {
      compose_shared_alpha(destination + i, below + i, s, alpha, opacity);
      continue;
    }
    for (size_t g = 0; g < kBlockGroups; ++g) {
      store(destination + i + 8 * g,
            compose_group<FullOpacity>(load(below + i + 8 * g), s[g], opacity_lanes));
    }
  }
  for (; i + 8 <= count; i += 8) {
    store(destination + i,
          compose_group<FullOpacity>(load(below + i), load(source + i), opacity_lanes));
  }
  return i;
}

}  // namespace

bool compose_row_avx2_supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

TAVIX_AVX2 void compose_over_avx2(uint32_t* destination, const uint32_t* below,
                                  const uint32_t* source, size_t count, uint32_t opacity) {
  const size_t done = opacity == 255
                          ? compose_groups<true>(destination, below, source, count, opacity)
                          : compose_groups<false>(destination, below, source, count, opacity);
  compose_over_scalar(destination + done, below + done, source + done, count - done, opacity);
}

}  // namespace qorven::fb
