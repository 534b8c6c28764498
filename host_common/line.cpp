// Lines: Cohen-Sutherland clipping in double precision, then Bresenham.
#include <cstdlib>

#include "host_common/drawing_target.h"

namespace qorven::fb {

namespace {

// One bit per side, so a corner region combines two: (-5, -5) gets 1 | 4 = 5.
constexpr unsigned kLeft = 1;
constexpr unsigned kRight = 2;
constexpr unsigned kTop = 4;
constexpr unsigned kBottom = 8;

struct Point {
  double x;
  double y;
};

struct ClipBox {
  double right;   // width - 1
  double bottom;  // height - 1

  unsigned horizontal_code(double x) const { return x < 0 ? kLeft : x > right ? kRight : 0; }
  unsigned vertical_code(double y) const { return y < 0 ? kTop : y > bottom ? kBottom : 0; }
  unsigned code(Point p) const { return horizontal_code(p.x) | vertical_code(p.y); }
};

// Exact arithmetic needs at most four moves; the cap only guards against
// rounding that keeps a corner-grazing segment bouncing between two edges.
constexpr int kMaxClipMoves = 16;

// Moves one outside end at a time onto an edge it lies beyond, until both codes are 0. In a 10 by
// 10 layer, (-5, 0) to (5, 10) first becomes (0, 5) to (5, 10), then (0, 5) to (4, 9). The points
// change in place, even when the result is false.
bool clip_segment(const ClipBox& box, Point& p0, Point& p1) {
  unsigned code0 = box.code(p0);
  unsigned code1 = box.code(p1);
  for (int moves = 0; code0 != 0 || code1 != 0; ++moves) {
    // A shared bit means both ends lie beyond the same side, so nothing can be visible.
    if ((code0 & code1) != 0 || moves == kMaxClipMoves) {
      return false;
    }
    const bool first = code0 != 0;
    const unsigned c = first ? code0 : code1;
    Point moved;
    unsigned moved_code;
    if ((c & (kTop | kBottom)) != 0) {
      const double edge = (c & kTop) != 0 ? 0.0 : box.bottom;
      // The divisor is not 0: this end is beyond the edge and the shared-bit test showed that the
      // other is not.
      moved = {p0.x + (p1.x - p0.x) * (edge - p0.y) / (p1.y - p0.y), edge};
      // The clipped coordinate now sits exactly on its edge, so only the other axis can still be
      // outside.
      moved_code = box.horizontal_code(moved.x);
    } else {
      const double edge = (c & kLeft) != 0 ? 0.0 : box.right;
      moved = {edge, p0.y + (p1.y - p0.y) * (edge - p0.x) / (p1.x - p0.x)};
      moved_code = box.vertical_code(moved.y);
    }
    (first ? p0 : p1) = moved;
    (first ? code0 : code1) = moved_code;
  }
  return true;
}

// The cast truncates toward zero, which rounds correctly here because clipped coordinates are not
// negative: 4.5 becomes 5.
int64_t round_half_up(double v) {
  return static_cast<int64_t>(v + 0.5);
}

// dy is kept negative so that one error term serves both axes. From (0, 0) to (2, 1), err starts
// at 2 - 1 = 1 and the pixels are (0, 0), (1, 1) and (2, 1).
void bresenham(layer_record& layer, int64_t x, int64_t y, int64_t x1, int64_t y1, uint32_t c) {
  const int64_t dx = std::llabs(x1 - x);
  const int64_t dy = -std::llabs(y1 - y);
  const int64_t sx = x < x1 ? 1 : -1;
  const int64_t sy = y < y1 ? 1 : -1;
  int64_t err = dx + dy;
  for (;;) {
    // Saved once so that both tests below judge the same error; a diagonal step needs both to
    // pass.
    const int64_t e2 = 2 * err;
    blend_into(layer, x, y, c);
    // Tested after drawing, so a line whose ends coincide still gives one pixel.
    if (x == x1 && y == y1) {
      return;
    }
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace

TAVIX_CALL void gfx_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  layer_record* layer = drawing_target();
  if (layer == nullptr) {
    return;
  }
  const ClipBox box{double(layer->width) - 1, double(layer->height) - 1};
  Point p0{double(x0), double(y0)};
  Point p1{double(x1), double(y1)};
  if (clip_segment(box, p0, p1)) {
    bresenham(*layer, round_half_up(p0.x), round_half_up(p0.y), round_half_up(p1.x),
              round_half_up(p1.y), Color);
  }
}

}  // namespace qorven::fb
