// Nearest-neighbour scaled image copy into the selected layer.
#include <algorithm>

#include "host_common/drawing_target.h"

namespace qorven::fb {

namespace {

// Source index (offset) * source_size / dest_size for consecutive offsets,
// stepped by quotient and remainder instead of a division per pixel.
class ScaledIndex {
 public:
  ScaledIndex(uint64_t offset, uint64_t source_size, uint64_t dest_size)
      : step_(source_size / dest_size),
        step_remainder_(source_size % dest_size),
        dest_size_(dest_size),
        index_(offset * source_size / dest_size),
        remainder_(offset * source_size % dest_size) {}

  uint64_t index() const { return index_; }

  void advance() {
    index_ += step_;
    remainder_ += step_remainder_;
    if (remainder_ >= dest_size_) {
      remainder_ -= dest_size_;
      ++index_;
    }
  }

 private:
  uint64_t step_;
  uint64_t step_remainder_;
  uint64_t dest_size_;
  uint64_t index_;
  uint64_t remainder_;
};

}  // namespace

TAVIX_CALL void gfx_drawimage(const uint32_t* pixels, uint32_t width, uint32_t height,
                              uint32_t stride, int32_t x, int32_t y, uint32_t dest_width,
                              uint32_t dest_height) {
  layer_record* layer = drawing_target();
  if (layer == nullptr || pixels == nullptr || width == 0 || height == 0 || dest_width == 0 ||
      dest_height == 0 || stride < width) {
    return;
  }
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + dest_height, layer->height);
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + dest_width, layer->width);
  if (right <= left || bottom <= top) {
    return;
  }
  for (int64_t row = top; row < bottom; ++row) {
    const uint64_t source_row = uint64_t(row - y) * height / dest_height;
    const uint32_t* source = pixels + source_row * stride;
    uint32_t* target = layer->pixels + uint64_t(row) * layer->width;
    ScaledIndex column(uint64_t(left - x), width, dest_width);
    for (int64_t col = left; col < right; ++col, column.advance()) {
      target[col] = source[column.index()] | 0xFF000000u;
    }
  }
}

}  // namespace qorven::fb
