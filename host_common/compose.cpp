// Composition of the visible layers into a frame, in stable z order.
#include <algorithm>
#include <cstring>

#include "host_common/chunk_crew.h"
#include "host_common/compose_row.h"
#include "host_common/framebuffer.h"

namespace qorven::fb {

namespace {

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

// Blends one covered row of the layer over the same pixels of `below`, a row
// of the display, into the frame's row.
void blend_row(const layer_record& layer, const Covered& covered, int64_t row,
               const uint32_t* below, const Frame& frame, compose_over_fn compose_over) {
  const uint32_t* source =
      layer.pixels + uint64_t(row - layer.y) * layer.width + uint64_t(covered.left - layer.x);
  compose_over(frame.row(row) + covered.left, below + covered.left, source,
               size_t(covered.right - covered.left), layer.opacity);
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

// A band of display rows, first <= row < end.
struct Rows {
  int64_t first, end;
};

Covered covered_in(const layer_record& layer, const Rows& rows) {
  Covered covered = covered_by(layer);
  covered.top = std::max(covered.top, rows.first);
  covered.bottom = std::min(covered.bottom, rows.end);
  return covered;
}

// The lowest layer blends straight from the base layer, and the pixels it
// leaves uncovered are copied in frame order, so the band is written once.
void compose_over_base(const layer_record& layer, const Frame& frame, const Rows& rows,
                       compose_over_fn compose_over) {
  const Covered covered = covered_in(layer, rows);
  int64_t copied = rows.first * kDisplayWidth;
  if (!covered.empty()) {
    for (int64_t row = covered.top; row < covered.bottom; ++row) {
      copy_base(frame, copied, row * kDisplayWidth + covered.left);
      blend_row(layer, covered, row, Layers[0].pixels + row * kDisplayWidth, frame, compose_over);
      copied = row * kDisplayWidth + covered.right;
    }
  }
  copy_base(frame, copied, rows.end * kDisplayWidth);
}

void compose_layer(const layer_record& layer, const Frame& frame, const Rows& rows,
                   compose_over_fn compose_over) {
  const Covered covered = covered_in(layer, rows);
  if (covered.empty()) {
    return;
  }
  for (int64_t row = covered.top; row < covered.bottom; ++row) {
    blend_row(layer, covered, row, frame.row(row), frame, compose_over);
  }
}

struct Composition {
  StackOrder order;
  Frame frame;
  compose_over_fn compose_over;
};

// Bands small enough that a band of the frame stays in its thread's cache
// while every layer passes over it. One thread alone composes all bands in
// one call, a whole-frame pass per layer: alone, that measured faster.
constexpr int64_t kBandRows = 16;
constexpr size_t kBands = (kDisplayHeight + kBandRows - 1) / kBandRows;

void compose_bands(const void* context, size_t first, size_t end) {
  const Composition& composition = *static_cast<const Composition*>(context);
  const Rows rows{int64_t(first) * kBandRows,
                  std::min<int64_t>(int64_t(end) * kBandRows, kDisplayHeight)};
  const StackOrder& order = composition.order;
  if (order.count == 0) {
    copy_base(composition.frame, rows.first * kDisplayWidth, rows.end * kDisplayWidth);
    return;
  }
  compose_over_base(Layers[order.index[0]], composition.frame, rows, composition.compose_over);
  for (int32_t i = 1; i < order.count; ++i) {
    compose_layer(Layers[order.index[i]], composition.frame, rows, composition.compose_over);
  }
}

// Six threads measured steadiest on a 15-core machine: eight full-screen
// layers in 0.43-0.70 ms against 0.63-0.85 with four, and with eight now
// 0.4, now 2 ms, as more helpers lost their processors mid-band.
constexpr size_t kComposeHelpers = 5;

// Never destroyed: a process may end while helpers wait.
ChunkCrew& crew() {
  static ChunkCrew& helpers = *new ChunkCrew;
  return helpers;
}

// Helpers asked for but not yet started: they start with the first frame,
// since a program that never presents should not pay for their threads
// (under Wine each start and end waits for the loader's lock, which the
// window's and the audio device's libraries hold for tens of ms at start).
size_t PendingHelpers = 0;

}  // namespace

void compose_layers_into(uint32_t* target, size_t pitch) {
  if (target == nullptr || Layers[0].pixels == nullptr) {
    return;
  }
  if (PendingHelpers != 0) {
    crew().start(PendingHelpers);
    PendingHelpers = 0;
  }
  const Composition composition{stacking_order(), Frame{target, pitch}, compose_over_current()};
  crew().run(kBands, compose_bands, &composition);
}

void compose_layers() {
  compose_layers_into(Display, kDisplayWidth);
}

size_t compose_helpers_restart(size_t count) {
  const size_t replaced = crew().helpers() + PendingHelpers;
  PendingHelpers = 0;
  crew().start(count);
  return replaced;
}

void compose_helpers_start() {
  const size_t processors = processors_available();
  crew().stop();
  PendingHelpers = std::min(kComposeHelpers, processors > 1 ? processors - 1 : 0);
}

void compose_helpers_stop() {
  PendingHelpers = 0;
  crew().stop();
}

}  // namespace qorven::fb
