// Composition of the visible layers into Display, in stable z order.
#include <algorithm>
#include <cstring>

#include "compose_row.h"
#include "framebuffer.h"

namespace tavix_fb {

namespace {

struct StackOrder {
  std::array<int32_t, LayerCount - 1> index;
  int32_t count = 0;
};

// Insertion after every listed layer of lower or equal z keeps index order
// among equal z values.
StackOrder stacking_order() {
  StackOrder order;
  for (int32_t i = 1; i < LayerCount; ++i) {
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

void compose_layer(const layer_record& layer, compose_row_fn compose_row) {
  const int64_t top = std::max<int64_t>(layer.y, 0);
  const int64_t bottom = std::min<int64_t>(int64_t{layer.y} + layer.height, DisplayHeight);
  const int64_t left = std::max<int64_t>(layer.x, 0);
  const int64_t right = std::min<int64_t>(int64_t{layer.x} + layer.width, DisplayWidth);
  if (right <= left || bottom <= top) {
    return;
  }
  for (int64_t row = top; row < bottom; ++row) {
    const uint32_t* source =
        layer.pixels + uint64_t(row - layer.y) * layer.width + uint64_t(left - layer.x);
    compose_row(Display + row * DisplayWidth + left, source, size_t(right - left), layer.opacity);
  }
}

}  // namespace

compose_row_fn compose_row_best() {
  static const compose_row_fn best =
      compose_row_avx2_supported() ? compose_row_avx2 : compose_row_scalar;
  return best;
}

void compose_layers() {
  if (Display == nullptr || Layers[0].pixels == nullptr) {
    return;
  }
  std::memcpy(Display, Layers[0].pixels, sizeof(uint32_t) * DisplayWidth * DisplayHeight);
  const compose_row_fn compose_row = compose_row_best();
  const StackOrder order = stacking_order();
  for (int32_t i = 0; i < order.count; ++i) {
    compose_layer(Layers[order.index[i]], compose_row);
  }
}

}  // namespace tavix_fb
