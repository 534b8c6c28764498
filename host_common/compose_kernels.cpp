// Which row kernel the composition runs: chosen once by the CPU's features.
#include "host_common/compose_row.h"

namespace qorven::fb {

namespace {

RowKernels supported_kernels() {
  RowKernels kernels{};
  // Order is preference: current_kernel() starts with entry 0, so a CPU with both features gets
  // AVX-512.
  if (compose_row_avx512_supported())
    kernels.kernel[kernels.count++] = {"avx512", compose_over_avx512};
  if (compose_row_avx2_supported())
    kernels.kernel[kernels.count++] = {"avx2", compose_over_avx2};
  // Added without a test, so entry 0 exists on every CPU.
  kernels.kernel[kernels.count++] = {"scalar", compose_over_scalar};
  return kernels;
}

// Returned by reference so that compose_over_use can overwrite it; the initializer runs on the
// first call only.
compose_over_fn& current_kernel() {
  static compose_over_fn kernel = compose_kernels_supported().kernel[0].over;
  return kernel;
}

}  // namespace

const RowKernels& compose_kernels_supported() {
  static const RowKernels kernels = supported_kernels();
  return kernels;
}

compose_over_fn compose_over_current() {
  return current_kernel();
}

// compose_layers_into reads the pointer once per frame, so all bands of a frame share one kernel.
compose_over_fn compose_over_use(compose_over_fn kernel) {
  const compose_over_fn replaced = current_kernel();
  current_kernel() = kernel;
  return replaced;
}

}  // namespace qorven::fb
