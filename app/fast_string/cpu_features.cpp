// Feature bits of the processor, read with cpuid and xgetbv.
#include <cpuid.h>
#include <stdint.h>

#include "string_kernels.h"

namespace tavix::fast_string {

namespace {

constexpr unsigned kLeafFeatures = 1;
constexpr unsigned kLeafExtended = 7;
constexpr unsigned kOsSavesState = 1u << 27;  // OSXSAVE, leaf 1 ecx
constexpr unsigned kAvx = 1u << 28;           // leaf 1 ecx
constexpr unsigned kAvx2 = 1u << 5;           // leaf 7 ebx
// The system saves the SSE and AVX registers on a switch (XCR0 bits 1, 2).
constexpr uint64_t kVectorState = 0x6;

uint64_t saved_state() {
  uint32_t low = 0, high = 0;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (static_cast<uint64_t>(high) << 32) | low;
}

}  // namespace

CpuFeatures cpu_features() {
  CpuFeatures features{false};
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (static_cast<unsigned>(__get_cpuid_max(0, nullptr)) < kLeafExtended)
    return features;
  __cpuid(kLeafFeatures, eax, ebx, ecx, edx);
  bool avx_usable = (ecx & (kOsSavesState | kAvx)) == (kOsSavesState | kAvx) &&
                    (saved_state() & kVectorState) == kVectorState;
  __cpuid_count(kLeafExtended, 0, eax, ebx, ecx, edx);
  features.avx2 = avx_usable && (ebx & kAvx2) != 0;
  return features;
}

}  // namespace tavix::fast_string
