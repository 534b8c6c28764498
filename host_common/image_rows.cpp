// The portable image row kernels and the choice among the kernels.
#include "host_common/image_rows.h"

namespace qorven::fb {

namespace {

void copy_opaque(uint32_t* target, const uint32_t* source, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    target[i] = load_pixel(source + i) | 0xFF000000u;
  }
}

void gather_opaque(uint32_t* target, const uint32_t* source, size_t, const uint32_t* columns,
                   size_t count) {
  for (size_t i = 0; i < count; ++i) {
    target[i] = load_pixel(source + columns[i]) | 0xFF000000u;
  }
}

// Returns a reference to the pointer itself, so that image_rows_use can replace the choice. The
// processor is asked once, on the first call.
const ImageRowKernel*& current_kernel() {
  static const ImageRowKernel* kernel =
      image_rows_avx2_supported() ? &kImageRowsAvx2 : &kImageRowsScalar;
  return kernel;
}

}  // namespace

const ImageRowKernel kImageRowsScalar{"scalar", copy_opaque, gather_opaque};

const ImageRowKernel& image_rows_current() {
  return *current_kernel();
}

const ImageRowKernel& image_rows_use(const ImageRowKernel& kernel) {
  // Binds to the kernel object, not to the pointer, so the assignment below leaves it naming the
  // old kernel.
  const ImageRowKernel& replaced = *current_kernel();
  current_kernel() = &kernel;
  return replaced;
}

}  // namespace qorven::fb
