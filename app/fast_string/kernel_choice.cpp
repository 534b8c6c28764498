// Which kernels a processor gets.
#include "string_kernels.h"

namespace tavix::fast_string {

const Kernels& kernels_for(const CpuFeatures& features) {
  return features.avx2 ? kAvx2Kernels : kSse2Kernels;
}

}  // namespace tavix::fast_string
