// Composition of the visible layers into a frame, in stable z order.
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

// A frame to compose into: rows of kDisplayWidth pixels, pitch apart.
struct Frame {
  uint32_t* pixels;
  size_t pitch;
  uint32_t* row(int64_t index) const { return pixels + uint64_t(index) * pitch; }
};

// Blends the layer's pixels in columns [from, to) of a display row it
// covers over the same pixels of `below`, a row of the display, into the
// frame's row.
void blend_span(const layer_record& layer, int64_t row, int64_t from, int64_t to,
                const uint32_t* below, const Frame& frame, compose_over_fn compose_over) {
  const uint32_t* source =
      layer.pixels + uint64_t(row - layer.y) * layer.width + uint64_t(from - layer.x);
  compose_over(frame.row(row) + from, below + from, source, size_t(to - from), layer.opacity);
}

// Copies the base pixels from frame position `from` up to `to` (row * width
// + column), in one piece where the frame's rows are contiguous.
void copy_base(const Frame& frame, int64_t from, int64_t to) {
  const uint32_t* base = Layers[0].pixels;
  if (frame.pitch == kDisplayWidth) {
    std::memcpy(frame.pixels + from, base + from, sizeof(uint32_t) * size_t(to - from));
    return;
  }
  while (from < to) {
    const int64_t row = from / kDisplayWidth;
    const int64_t end = std::min(to, (row + 1) * kDisplayWidth);
    std::memcpy(frame.row(row) + (from - row * kDisplayWidth), base + from,
                sizeof(uint32_t) * size_t(end - from));
    from = end;
  }
}

// The lowest layer blends straight from the base layer, and the pixels it
// leaves uncovered are copied in frame order, so the frame is written once.
void compose_over_base(const layer_record& layer, const Frame& frame,
                       compose_over_fn compose_over) {
  const Covered covered = covered_by(layer);
  int64_t copied = 0;
  if (!covered.empty()) {
    for (int64_t row = covered.top; row < covered.bottom; ++row) {
      copy_base(frame, copied, row * kDisplayWidth + covered.left);
      blend_span(layer, row, covered.left, covered.right, Layers[0].pixels + row * kDisplayWidth,
                 frame, compose_over);
      copied = row * kDisplayWidth + covered.right;
    }
  }
  copy_base(frame, copied, kFramePixels);
}

// The further layers pass over the frame a few at a time, each taking a
// short piece of a row in turn, so that the frame's pixels stay in the
// first-level cache from one layer to the next: measured faster on this kind
// of machine than one pass over the whole frame per layer, which fetches the
// frame again each time, and than taking every layer at once.
constexpr int32_t kLayersPerPass = 4;
constexpr int64_t kPieceWidth = 256;

struct Pass {
  std::array<const layer_record*, kLayersPerPass> layer;
  std::array<Covered, kLayersPerPass> covered;
  int32_t count = 0;
};

void compose_pass(const Pass& pass, const Frame& frame, compose_over_fn compose_over) {
  int64_t top = kDisplayHeight;
  int64_t bottom = 0;
  for (int32_t j = 0; j < pass.count; ++j) {
    if (!pass.covered[j].empty()) {
      top = std::min(top, pass.covered[j].top);
      bottom = std::max(bottom, pass.covered[j].bottom);
    }
  }
  for (int64_t row = top; row < bottom; ++row) {
    for (int64_t piece = 0; piece < kDisplayWidth; piece += kPieceWidth) {
      for (int32_t j = 0; j < pass.count; ++j) {
        const Covered& covered = pass.covered[j];
        const int64_t from = std::max(piece, covered.left);
        const int64_t to = std::min(piece + kPieceWidth, covered.right);
        if (row >= covered.top && row < covered.bottom && from < to) {
          blend_span(*pass.layer[j], row, from, to, frame.row(row), frame, compose_over);
        }
      }
    }
  }
}

}  // namespace

void compose_layers_into(uint32_t* target, size_t pitch) {
  if (target == nullptr || Layers[0].pixels == nullptr) {
    return;
  }
  const Frame frame{target, pitch};
  const StackOrder order = stacking_order();
  if (order.count == 0) {
    copy_base(frame, 0, kFramePixels);
    return;
  }
  const compose_over_fn compose_over = compose_over_current();
  compose_over_base(Layers[order.index[0]], frame, compose_over);
  for (int32_t first = 1; first < order.count; first += kLayersPerPass) {
    Pass pass;
    for (; pass.count < kLayersPerPass && first + pass.count < order.count; ++pass.count) {
      const layer_record& layer = Layers[order.index[first + pass.count]];
      pass.layer[pass.count] = &layer;
      pass.covered[pass.count] = covered_by(layer);
    }
    compose_pass(pass, frame, compose_over);
  }
}

void compose_layers() {
  compose_layers_into(Display, kDisplayWidth);
}

}  // namespace qorven::fb
