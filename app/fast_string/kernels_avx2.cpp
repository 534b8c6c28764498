// The kernels on 32-byte AVX2 vectors (this file is compiled for AVX2 and
// used only where the processor has it).
#include "kernels.h"

namespace tavix::fast_string {

namespace {

struct Avx2 {
  static constexpr size_t kSize = 32;
  using Vector = __m256i;
  static Vector load(const void* at) { return _mm256_loadu_si256(static_cast<const Vector*>(at)); }
  static Vector load_aligned(const void* at) {
    return _mm256_load_si256(static_cast<const Vector*>(at));
  }
  static void store(void* at, Vector value) {
    _mm256_storeu_si256(static_cast<Vector*>(at), value);
  }
  static void store_aligned(void* at, Vector value) {
    _mm256_store_si256(static_cast<Vector*>(at), value);
  }
  static Vector splat(unsigned char byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
  static Vector min(Vector a, Vector b) { return _mm256_min_epu8(a, b); }
  static uint32_t equal_mask(Vector a, Vector b) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, b)));
  }
  static uint32_t differ_mask(Vector a, Vector b) { return ~equal_mask(a, b); }
};

}  // namespace

constinit const Kernels kAvx2Kernels = kernels_of<Avx2>();

}  // namespace tavix::fast_string
