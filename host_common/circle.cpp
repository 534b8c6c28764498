// Circle outlines and filled circles.
#include <algorithm>
#include <cmath>

#include "host_common/drawing_target.h"

namespace qorven::fb {

namespace {

// First index in [first, last) where a monotone false-then-true predicate
// holds, or last.
template <typename Predicate>
int64_t first_where(int64_t first, int64_t last, Predicate holds) {
  while (first < last) {
    const int64_t middle = first + (last - first) / 2;
    if (holds(middle)) {
      last = middle;
    } else {
      first = middle + 1;
    }
  }
  return first;
}

void blend_run(layer_record& layer, int64_t row, int64_t from, int64_t to, uint32_t c) {
  for (int64_t column = from; column < to; ++column) {
    blend_into(layer, column, row, c);
  }
}

// The ring test (r - 0.5)^2 <= d < (r + 0.5)^2 on one row. d grows with the
// distance from cx, so the passing columns on each side of cx form one run,
// found by bisection instead of testing every column.
void circle_row(layer_record& layer, int64_t cx, int64_t row, double dy2, double inner,
                double outer, uint32_t c) {
  const int64_t width = layer.width;
  auto distance = [&](int64_t column) {
    const double dx = double(column - cx);
    return dx * dx + dy2;
  };
  const int64_t left_end = std::clamp<int64_t>(cx, 0, width);
  blend_run(layer, row, first_where(0, left_end, [&](int64_t j) { return distance(j) < outer; }),
            first_where(0, left_end, [&](int64_t j) { return distance(j) < inner; }), c);
  blend_run(layer, row,
            first_where(left_end, width, [&](int64_t j) { return distance(j) >= inner; }),
            first_where(left_end, width, [&](int64_t j) { return distance(j) >= outer; }), c);
}

}  // namespace

TAVIX_CALL void gfx_circle(int32_t cx, int32_t cy, int32_t radius) {
  layer_record* layer = drawing_target();
  if (layer == nullptr || radius < 0) {
    return;
  }
  if (radius == 0) {
    blend_into(*layer, cx, cy, Color);
    return;
  }
  const uint32_t c = Color;
  const double r = radius;
  const double inner = r * r - r + 0.25;
  const double outer = r * r + r + 0.25;
  const int64_t first = std::max<int64_t>(int64_t{cy} - radius, 0);
  const int64_t last = std::min<int64_t>(int64_t{cy} + radius, int64_t{layer->height} - 1);
  for (int64_t row = first; row <= last; ++row) {
    const double dy = double(row - cy);
    circle_row(*layer, cx, row, dy * dy, inner, outer, c);
  }
}

TAVIX_CALL void gfx_fillcircle(int32_t cx, int32_t cy, int32_t radius) {
  const layer_record* layer = drawing_target();
  if (layer == nullptr || radius < 0) {
    return;
  }
  const uint32_t c = Color;
  const int64_t r = radius;
  const int64_t first = std::max<int64_t>(cy - r, 0);
  const int64_t last = std::min<int64_t>(cy + r, int64_t{layer->height} - 1);
  for (int64_t row = first; row <= last; ++row) {
    const double dy = double(row - cy);
    const double rd = double(r);
    const int64_t h = static_cast<int64_t>(std::sqrt(rd * rd - dy * dy));
    fill_bounds_color(cx - h, row, cx + h + 1, row + 1, c);
  }
}

}  // namespace qorven::fb
