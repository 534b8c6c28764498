// AVX-512 row kernel: groups of sixteen pixels, with the run's tail loaded
// and stored under a mask instead of a scalar loop. Each channel is worked
// out in a 16-bit lane of its own: one multiply-add of byte pairs for the
// weighted sum and one high multiplication by 257 to divide by 255.
#include <immintrin.h>

#include "host_common/compose_row.h"

namespace qorven::fb {

namespace {

#define TAVIX_AVX512 __attribute__((target("avx512f,avx512bw")))
// The block steps are inlined whole, so that a block stays in registers.
#define TAVIX_AVX512_INLINE TAVIX_AVX512 __attribute__((always_inline)) inline

// The masked forms with every lane set: GCC 12 warns about the undefined
// lanes its unmasked forms start from.
constexpr __mmask16 kAllLanes = 0xFFFF;

TAVIX_AVX512 inline __m512i divide_predecessor_by_255(__m512i v) {
  return _mm512_mulhi_epu16(v, _mm512_set1_epi16(257));
}

// (alpha * opacity + 127) / 255 in the low byte of each pixel.
TAVIX_AVX512 inline __m512i faded_alpha(__m512i s, __m512i opacity) {
  const __m512i scaled = _mm512_mullo_epi16(_mm512_maskz_srli_epi32(kAllLanes, s, 24), opacity);
  return divide_predecessor_by_255(_mm512_add_epi16(scaled, _mm512_set1_epi16(128)));
}

// The byte pair (255 - a, a) in every colour lane of an unpacked half, where
// a is byte `first` of each pixel's alpha source and first + 4 names the
// next pixel. Alpha lanes get (255, 0), which keeps the 255 below.
TAVIX_AVX512 inline __m512i weights(__m512i alpha, char first) {
  constexpr char Z = char(0x80);
  const char f = first, n = char(first + 4);
  const __m128i lane = _mm_setr_epi8(f, f, f, f, f, f, Z, Z, n, n, n, n, n, n, Z, Z);
  return _mm512_xor_si512(_mm512_shuffle_epi8(alpha, _mm512_maskz_broadcast_i32x4(kAllLanes, lane)),
                          _mm512_set1_epi16(0x00FF));
}

// With channels biased to signed bytes, (255 - a) * (d - 128) + a * (s - 128)
// stays within +-32640, so the saturating multiply-add of byte pairs is
// exact; adding 32768 restores d * (255 - a) + s * a + 128, one more than the
// dividend. One multiplication gives two products, which measured faster
// than a low multiplication per product.
TAVIX_AVX512 inline __m512i mix_lanes(__m512i weights, __m512i biased_pairs) {
  const __m512i sum = _mm512_maddubs_epi16(weights, biased_pairs);
  return divide_predecessor_by_255(_mm512_xor_si512(sum, _mm512_set1_epi16(short(0x8000))));
}

// Blends sixteen source pixels over sixteen below, given the weights of the
// pixels in the low and the high unpacked halves; the result is opaque like
// the pixels below.
TAVIX_AVX512 inline __m512i blend_weighted(__m512i d, __m512i s, __m512i low_weights,
                                           __m512i high_weights) {
  const __m512i bias = _mm512_set1_epi8(char(0x80));
  const __m512i biased_d = _mm512_xor_si512(d, bias);
  const __m512i biased_s = _mm512_xor_si512(s, bias);
  const __m512i low = mix_lanes(low_weights, _mm512_unpacklo_epi8(biased_d, biased_s));
  const __m512i high = mix_lanes(high_weights, _mm512_unpackhi_epi8(biased_d, biased_s));
  return _mm512_or_si512(_mm512_packus_epi16(low, high), _mm512_set1_epi32(int(0xFF000000u)));
}

// With each pixel's effective alpha at byte `at` of its lane in `alpha`.
TAVIX_AVX512 inline __m512i blend_sixteen(__m512i d, __m512i s, __m512i alpha, char at) {
  return blend_weighted(d, s, weights(alpha, at), weights(alpha, char(at + 8)));
}

// The weights of every pixel for one effective alpha a shared by all.
TAVIX_AVX512 inline __m512i shared_weights(uint32_t a) {
  return _mm512_set1_epi64(int64_t(pixel_weights(a)));
}

// A run is taken a block of up to 64 pixels at a time, each block as four
// groups of sixteen lanes; the lanes past the run's end are masked off, so
// the last block needs no loop of its own. A block is classified once, since
// a wrong guess about a group costs more than blending it: a block whose
// pixels share one alpha (transparent, opaque, or one translucent fill) has
// one effective alpha, so its weights are worked out once, not per pixel.
constexpr size_t kGroupsPerBlock = 4;
constexpr size_t kBlockSize = 16 * kGroupsPerBlock;

struct Block {
  __mmask16 lanes[kGroupsPerBlock];
  __m512i source[kGroupsPerBlock];
  bool uniform;    // every lane's alpha the same
  uint32_t alpha;  // the first lane's alpha
};

TAVIX_AVX512 inline __mmask16 lanes_from(size_t left) {
  return left >= 16 ? kAllLanes : __mmask16((1u << left) - 1);
}

// Whole blocks load and store without masks, which are slower on some CPUs.
template <bool Whole>
TAVIX_AVX512 inline __m512i load_lanes(__mmask16 lanes, const uint32_t* p) {
  return Whole ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi32(lanes, p);
}

template <bool Whole>
TAVIX_AVX512 inline void store_lanes(__mmask16 lanes, uint32_t* p, __m512i v) {
  if (Whole) {
    _mm512_storeu_si512(p, v);
  } else {
    _mm512_mask_storeu_epi32(p, lanes, v);
  }
}

template <bool Whole>
TAVIX_AVX512_INLINE Block load_block(const uint32_t* source, size_t left) {
  const __m512i alpha_mask = _mm512_set1_epi32(int(0xFF000000u));
  Block block;
  block.alpha = source[0] >> 24;
  const __m512i first = _mm512_set1_epi32(int(block.alpha << 24));
  __mmask16 same = kAllLanes;
#pragma GCC unroll 4
  for (size_t g = 0; g < kGroupsPerBlock; ++g) {
    block.lanes[g] = Whole ? kAllLanes : lanes_from(left > 16 * g ? left - 16 * g : 0);
    block.source[g] = load_lanes<Whole>(block.lanes[g], source + 16 * g);
    const __m512i alpha = _mm512_and_si512(block.source[g], alpha_mask);
    same &= _mm512_cmpeq_epi32_mask(alpha, first) | __mmask16(~block.lanes[g]);
  }
  block.uniform = same == kAllLanes;
  return block;
}

template <bool FullOpacity, bool Whole>
TAVIX_AVX512_INLINE void compose_block(uint32_t* destination, const uint32_t* below,
                                       const uint32_t* source, size_t left, uint32_t opacity,
                                       __m512i opacity_lanes) {
  const Block block = load_block<Whole>(source, left);
  if (!block.uniform) {
#pragma GCC unroll 4
    for (size_t g = 0; g < kGroupsPerBlock; ++g) {
      const __m512i d = load_lanes<Whole>(block.lanes[g], below + 16 * g);
      const __m512i s = block.source[g];
      store_lanes<Whole>(block.lanes[g], destination + 16 * g,
                         FullOpacity ? blend_sixteen(d, s, s, 3)
                                     : blend_sixteen(d, s, faded_alpha(s, opacity_lanes), 0));
    }
    return;
  }
  const uint32_t a = divide_by_255(block.alpha * opacity + 127);
  if (a == 0) {
#pragma GCC unroll 4
    for (size_t g = 0; g < kGroupsPerBlock && below != destination; ++g) {
      store_lanes<Whole>(block.lanes[g], destination + 16 * g,
                         load_lanes<Whole>(block.lanes[g], below + 16 * g));
    }
  } else if (a == 255) {
    // Only an opaque source at full opacity: its pixels are the result.
#pragma GCC unroll 4
    for (size_t g = 0; g < kGroupsPerBlock; ++g) {
      store_lanes<Whole>(block.lanes[g], destination + 16 * g, block.source[g]);
    }
  } else {
    const __m512i shared = shared_weights(a);
#pragma GCC unroll 4
    for (size_t g = 0; g < kGroupsPerBlock; ++g) {
      const __m512i d = load_lanes<Whole>(block.lanes[g], below + 16 * g);
      store_lanes<Whole>(block.lanes[g], destination + 16 * g,
                         blend_weighted(d, block.source[g], shared, shared));
    }
  }
}

template <bool FullOpacity>
TAVIX_AVX512 void compose_run(uint32_t* destination, const uint32_t* below, const uint32_t* source,
                              size_t count, uint32_t opacity) {
  const __m512i opacity_lanes = _mm512_set1_epi16(short(opacity));
  size_t i = 0;
  for (; i + kBlockSize <= count; i += kBlockSize) {
    compose_block<FullOpacity, true>(destination + i, below + i, source + i, kBlockSize, opacity,
                                     opacity_lanes);
  }
  if (i < count) {
    compose_block<FullOpacity, false>(destination + i, below + i, source + i, count - i, opacity,
                                      opacity_lanes);
  }
}

}  // namespace

bool compose_row_avx512_supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

TAVIX_AVX512 void compose_over_avx512(uint32_t* destination, const uint32_t* below,
                                      const uint32_t* source, size_t count, uint32_t opacity) {
  if (opacity == 255) {
    compose_run<true>(destination, below, source, count, opacity);
  } else {
    compose_run<false>(destination, below, source, count, opacity);
  }
}

}  // namespace qorven::fb
