// Composition of the visible layers into Display, in stable z order.
#include <algorithm>
#include <cstring>

#include "host_common/compose_row.h"
#include "host_common/framebuffer.h"

namespace qorven::fb {

namespace {

constexpr int64_t kFramePixels = int64_t{kDisplayWidth} * kDisplayHeight;

struct StackOrder {
  std::array<int32_t, kLayerCount - 1> index;
  int32_t count = 0;
};

// Insertion after every listed layer of lower or equal z keeps index order
// among equal z values.
StackOrder stacking_order() {
  StackOrder order;
  for (int32_t i = 1; i < kLayerCount; ++i) {
    const layer_record& layer = Layers[i];
    if (layer.pixels == nullptr || layer.visible == 0 || layer.opacity == 0) {
      continue;
    }
    int32_t at = order.count;
    while (at > 0 && Layers[order.index[at - 1]].z > layer.z) {
      order.index[at] = order.index[at - 1];
      --at;
    }
    order.index[at] = i;
    ++order.count;
  }
  return order;
}

// The display rectangle a layer covers, clipped; empty when right <= left or
// bottom <= top.
struct Covered {
  int64_t top, bottom, left, right;
  bool empty() const { return right <= left || bottom <= top; }
};

Covered covered_by(const layer_record& layer) {
  return {std::max<int64_t>(layer.y, 0),
          std::min<int64_t>(int64_t{layer.y} + layer.height, kDisplayHeight),
          std::max<int64_t>(layer.x, 0),
          std::min<int64_t>(int64_t{layer.x} + layer.width, kDisplayWidth)};
}

// Blends one covered row of the layer over the same pixels of `below`, a
// full frame, into Display.
void blend_row(const layer_record& layer, const Covered& covered, int64_t row,
               const uint32_t* below, compose_over_fn compose_over) {
  const uint32_t* source =
      layer.pixels + uint64_t(row - layer.y) * layer.width + uint64_t(covered.left - layer.x);
  const int64_t at = row * kDisplayWidth + covered.left;
  compose_over(Display + at, below + at, source, size_t(covered.right - covered.left),
               layer.opacity);
}

void copy_base(int64_t from, int64_t to) {
  std::memcpy(Display + from, Layers[0].pixels + from, sizeof(uint32_t) * size_t(to - from));
}

// The lowest layer blends straight from the base layer, and the pixels it
// leaves uncovered are copied in frame order, so Display is written once.
void compose_over_base(const layer_record& layer, compose_over_fn compose_over) {
  const Covered covered = covered_by(layer);
  int64_t copied = 0;
  if (!covered.empty()) {
    for (int64_t row = covered.top; row < covered.bottom; ++row) {
      copy_base(copied, row * kDisplayWidth + covered.left);
      blend_row(layer, covered, row, Layers[0].pixels, compose_over);
      copied = row * kDisplayWidth + covered.right;
    }
  }
  copy_base(copied, kFramePixels);
}

void compose_layer(const layer_record& layer, compose_over_fn compose_over) {
  const Covered covered = covered_by(layer);
  if (covered.empty()) {
    return;
  }
  for (int64_t row = covered.top; row < covered.bottom; ++row) {
    blend_row(layer, covered, row, Display, compose_over);
  }
}

}  // namespace

compose_over_fn compose_over_best() {
  static const compose_over_fn best =
      compose_row_avx2_supported() ? compose_over_avx2 : compose_over_scalar;
  return best;
}

void compose_layers() {
  if (Display == nullptr || Layers[0].pixels == nullptr) {
    return;
  }
  const StackOrder order = stacking_order();
  if (order.count == 0) {
    copy_base(0, kFramePixels);
    return;
  }
  const compose_over_fn compose_over = compose_over_best();
  compose_over_base(Layers[order.index[0]], compose_over);
  for (int32_t i = 1; i < order.count; ++i) {
    compose_layer(Layers[order.index[i]], compose_over);
  }
}

}  // namespace qorven::fb
