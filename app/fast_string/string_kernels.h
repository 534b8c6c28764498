// The vector forms of the C library's hottest memory and string functions,
// one set per instruction-set level, and the choice among them. They have no
// C library dependency, so they are also built natively for their tests.
#ifndef TAVIX_FAST_STRING_KERNELS_H
#define TAVIX_FAST_STRING_KERNELS_H

#include <stddef.h>

namespace tavix::fast_string {

struct Kernels {
  void* (*copy)(void* destination, const void* source, size_t length);
  void* (*move)(void* destination, const void* source, size_t length);
  void* (*fill)(void* destination, int byte, size_t length);
  int (*compare)(const void* left, const void* right, size_t length);
  size_t (*length)(const char* text);
  char* (*find_char)(const char* text, int character);
};

// 16-byte vectors: every x86-64 processor has them.
extern const Kernels kSse2Kernels;
// 32-byte vectors, for processors with AVX2 that the system saves state for.
// (rep movsb is not used: on the AMD EPYC this was measured on it copied a
// MiB at 22 GB/s against the vector loop's 36.)
extern const Kernels kAvx2Kernels;

// What the processor allows, decided from its feature bits.
struct CpuFeatures {
  bool avx2;
};
CpuFeatures cpu_features();

// The best set for the processor.
const Kernels& kernels_for(const CpuFeatures& features);

}  // namespace tavix::fast_string

#endif
