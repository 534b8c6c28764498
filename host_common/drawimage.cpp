// Nearest-neighbour scaled image copy into the selected layer.
#include <algorithm>
#include <climits>
#include <cstring>

#include "host_common/drawing_target.h"
#include "host_common/image_rows.h"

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

// The destination rectangle, clipped to the layer, and the image's scale.
struct Placement {
  const uint32_t* pixels;
  uint64_t width, height, stride;
  int64_t x, y;
  uint64_t dest_width, dest_height;
  int64_t top, bottom, left, right;

  uint64_t source_row(int64_t row) const { return uint64_t(row - y) * height / dest_height; }
  const uint32_t* source_row_pixels(int64_t row) const { return pixels + source_row(row) * stride; }
};

// Columns are taken this many at a time, so that their source columns fit
// in a table on the stack.
constexpr int64_t kColumnChunk = 1024;

// Stores the image over columns [from, to) of every covered row. Where a
// row shows the same source row as the row above, it copies that row.
void draw_columns(const Placement& placement, const layer_record& layer, int64_t from, int64_t to,
                  const ImageRowKernel& kernel) {
  uint32_t columns[kColumnChunk];
  const size_t count = size_t(to - from);
  ScaledIndex column(uint64_t(from - placement.x), placement.width, placement.dest_width);
  for (size_t i = 0; i < count; ++i, column.advance()) {
    columns[i] = uint32_t(column.index());
  }
  const bool unscaled = placement.width == placement.dest_width;
  const uint32_t* above_source = nullptr;
  uint32_t* above = nullptr;
  for (int64_t row = placement.top; row < placement.bottom; ++row) {
    const uint32_t* source = placement.source_row_pixels(row);
    uint32_t* target = layer.pixels + uint64_t(row) * layer.width + from;
    if (source == above_source) {
      std::memcpy(target, above, count * sizeof(uint32_t));
    } else if (unscaled) {
      kernel.copy(target, source + columns[0], count);
    } else {
      kernel.gather(target, source, placement.width, columns, count);
    }
    above_source = source;
    above = target;
  }
}

// The described order, pixel by pixel and row by row, for an image that
// lies in the layer's own pixels, where the order decides what is read.
void draw_in_order(const Placement& placement, const layer_record& layer) {
  for (int64_t row = placement.top; row < placement.bottom; ++row) {
    const uint32_t* source = placement.source_row_pixels(row);
    uint32_t* target = layer.pixels + uint64_t(row) * layer.width;
    ScaledIndex column(uint64_t(placement.left - placement.x), placement.width,
                       placement.dest_width);
    for (int64_t col = placement.left; col < placement.right; ++col, column.advance()) {
      target[col] = load_pixel(source + column.index()) | 0xFF000000u;
    }
  }
}

bool image_overlaps_layer(const Placement& placement, const layer_record& layer) {
  const auto image_start = reinterpret_cast<uintptr_t>(placement.pixels);
  const uint64_t image_pixels = (placement.height - 1) * placement.stride + placement.width;
  const auto layer_start = reinterpret_cast<uintptr_t>(layer.pixels);
  const uint64_t layer_pixels = uint64_t{layer.width} * layer.height;
  return image_start < layer_start + layer_pixels * sizeof(uint32_t) &&
         layer_start < image_start + image_pixels * sizeof(uint32_t);
}

}  // namespace

TAVIX_CALL void gfx_drawimage(const uint32_t* pixels, uint32_t width, uint32_t height,
                              uint32_t stride, int32_t x, int32_t y, uint32_t dest_width,
                              uint32_t dest_height) {
  layer_record* layer = drawing_target();
  if (layer == nullptr || pixels == nullptr || width == 0 || height == 0 || dest_width == 0 ||
      dest_height == 0 || stride < width) {
    return;
  }
  const Placement placement{pixels,
                            width,
                            height,
                            stride,
                            x,
                            y,
                            dest_width,
                            dest_height,
                            std::max<int64_t>(y, 0),
                            std::min<int64_t>(int64_t{y} + dest_height, layer->height),
                            std::max<int64_t>(x, 0),
                            std::min<int64_t>(int64_t{x} + dest_width, layer->width)};
  if (placement.right <= placement.left || placement.bottom <= placement.top) {
    return;
  }
  // The vector gather takes signed 32-bit columns.
  if (image_overlaps_layer(placement, *layer) || width > uint32_t(INT32_MAX)) {
    draw_in_order(placement, *layer);
    return;
  }
  const ImageRowKernel& kernel = image_rows_current();
  for (int64_t from = placement.left; from < placement.right; from += kColumnChunk) {
    draw_columns(placement, *layer, from, std::min(from + kColumnChunk, placement.right), kernel);
  }
}

}  // namespace qorven::fb
