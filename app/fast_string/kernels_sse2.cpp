// The kernels on 16-byte SSE2 vectors.
#include "kernels.h"

namespace tavix::fast_string {

namespace {

struct Sse2 {
  static constexpr size_t kSize = 16;
  using Vector = __m128i;
  static Vector load(const void* at) { return _mm_loadu_si128(static_cast<const Vector*>(at)); }
  // The address must be a multiple of 16: the aligned load faults on any other, where load takes
  // any address.
  static Vector load_aligned(const void* at) {
    return _mm_load_si128(static_cast<const Vector*>(at));
  }
  static void store(void* at, Vector value) { _mm_storeu_si128(static_cast<Vector*>(at), value); }
  static void store_aligned(void* at, Vector value) {
    _mm_store_si128(static_cast<Vector*>(at), value);
  }
  static Vector splat(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
  static Vector min(Vector a, Vector b) { return _mm_min_epu8(a, b); }
  // Bit i is set when byte i of both vectors is equal, so the lowest set bit marks the first
  // match.
  static uint32_t equal_mask(Vector a, Vector b) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
  }
  // The mask has only 16 meaningful bits. A plain ~ would turn equal vectors (0xFFFF) into
  // 0xFFFF0000 and report a difference; the xor gives 0.
  static uint32_t differ_mask(Vector a, Vector b) { return equal_mask(a, b) ^ 0xFFFFu; }
};

}  // namespace

constinit const Kernels kSse2Kernels = kernels_of<Sse2>();

}  // namespace tavix::fast_string
