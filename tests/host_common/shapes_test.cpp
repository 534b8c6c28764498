// Lines and circles, including arguments far outside the layer.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "framebuffer_fixture.h"

namespace qorven::fb {
namespace {

using PixelSet = std::set<std::pair<uint32_t, uint32_t>>;

// Checks lines, circles and filled circles by comparing the set of pixels a call changes with a
// set obtained another way: listed by hand, built from spans, or found by scanning the layer with
// a distance test. The drawn helper carries every check: it makes a layer, sets the colour, runs
// the callable it is given, collects the changed coordinates and destroys the layer. The callable
// should therefore only draw, leaving colour and layer selection alone. Extreme coordinates and
// radii take the same route, so an overflow shows up as a wrong set.
class Shapes : public FramebufferTest {
 protected:
  // Draws on a fresh transparent layer and returns what changed; every
  // changed pixel must have been blended exactly once.
  template <typename Draw>
  PixelSet drawn(int32_t width, int32_t height, Draw draw) {
    const int32_t layer = drawing_layer(width, height);
    // Half transparent on purpose: with an opaque colour, one blend and two would look the same.
    const uint32_t colour = 0x80FF8040;
    gfx_color(colour);
    draw();
    const PixelSet result = changed(layer, 0);
    for (const auto& [x, y] : result) {
      // EXPECT is needed here because a gtest ASSERT can only be used in a function returning
      // void; it also lets the layer be destroyed after a mismatch.
      EXPECT_EQ(at(layer, x, y), blend(0, colour, 255)) << x << "," << y;
    }
    layer_destroy(layer);
    return result;
  }
};

// Both ends are included: row_span(5, 0, 10) holds 11 pixels. If from is greater than to, the set
// is empty.
PixelSet row_span(uint32_t row, uint32_t from, uint32_t to) {
  PixelSet result;
  for (uint32_t x = from; x <= to; ++x) {
    result.insert({x, row});
  }
  return result;
}

// The fixed coordinate comes first here too, so the arguments are column, then first and last row,
// both included.
PixelSet column_span(uint32_t column, uint32_t from, uint32_t to) {
  PixelSet result;
  for (uint32_t y = from; y <= to; ++y) {
    result.insert({column, y});
  }
  return result;
}

PixelSet diagonal(uint32_t length) {
  PixelSet result;
  for (uint32_t i = 0; i < length; ++i) {
    result.insert({i, i});
  }
  return result;
}

TEST_F(Shapes, LineClipsThenSteps) {
  struct Case {
    int32_t x0, y0, x1, y1;
    PixelSet expected;
  };
  // The line takes one pixel per step along its longer axis and rounds the other coordinate. From
  // (0, 0) to (3, 1) the heights 1/3 and 2/3 become rows 0 and 1. Clipping must not bend the line:
  // towards (INT32_MAX, 1) the rise within 16 columns is far below one half, so row 0 is kept
  // throughout. The last case keeps x + y = 15 and is cut at both ends.
  const Case cases[] = {
      {-10, 5, 10, 5, row_span(5, 0, 10)},
      {-10, 1, -2, 9, {}},     // both endpoints left of the layer
      {3, 20, 9, 30, {}},      // both below
      {4, 4, 4, 4, {{4, 4}}},  // one pixel
      {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {5, -10, 5, 30, column_span(5, 0, 15)},  // clipped at the top and the bottom
      // Clipped to (0, 0.5), which rounds half up to row 1.
      {-1, 0, 3, 2, {{0, 1}, {1, 1}, {2, 2}, {3, 2}}},
      {3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, diagonal(16)},
      {0, 0, INT32_MAX, 1, row_span(0, 0, 15)},  // long stepping clipped away
      {INT32_MAX, 7, INT32_MIN, 7, row_span(7, 0, 15)},
      {-5,
       20,
       20,
       -5,
       {{15, 0},
        {14, 1},
        {13, 2},
        {12, 3},
        {11, 4},
        {10, 5},
        {9, 6},
        {8, 7},
        {7, 8},
        {6, 9},
        {5, 10},
        {4, 11},
        {3, 12},
        {2, 13},
        {1, 14},
        {0, 15}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drawn(16, 16, [&] { gfx_line(c.x0, c.y0, c.x1, c.y1); }), c.expected)
        << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
  }
}

// The ring test evaluated on every column of every row within the radius.
PixelSet reference_circle(int64_t width, int64_t height, int64_t cx, int64_t cy, int64_t r) {
  PixelSet result;
  // Radius 0 is handled apart because the ring test would ask for 0.25 <= d < 0.25, which no pixel
  // meets.
  if (r == 0) {
    if (cx >= 0 && cy >= 0 && cx < width && cy < height) {
      result.insert({uint32_t(cx), uint32_t(cy)});
    }
    return result;
  }
  const double rd = double(r);
  for (int64_t i = 0; i < height; ++i) {
    // Skipping these rows loses nothing, since a row r + 1 away from the centre already lies
    // outside the ring.
    if (std::llabs(i - cy) > r) {
      continue;
    }
    for (int64_t j = 0; j < width; ++j) {
      const double dx = double(j - cx);
      const double dy = double(i - cy);
      const double d = dx * dx + dy * dy;
      // The bounds are (r - 0.5) squared and (r + 0.5) squared, the upper one excluded. For r = 2
      // that is 2.25 <= d < 6.25, so offsets (2, 0) with d = 4 and (2, 1) with d = 5 belong to the
      // ring, while (1, 1) with 2 and (2, 2) with 8 do not.
      if (rd * rd - rd + 0.25 <= d && d < rd * rd + rd + 0.25) {
        result.insert({uint32_t(j), uint32_t(i)});
      }
    }
  }
  return result;
}

TEST_F(Shapes, CircleMatchesTheFullScan) {
  // Several large circles only graze the layer: centre -990 with radius 1000 reaches column 10,
  // and centre row INT32_MAX with the same radius touches row 0. Radius 200 around (20, 15)
  // encloses the layer without drawing on it.
  const int32_t cases[][3] = {
      {20, 15, 0},         {20, 15, 1},       {20, 15, 2},
      {20, 15, 7},         {0, 0, 10},        {-5, 12, 9},
      {45, -3, 20},        {20, 15, 200},     {-990, 10, 1000},
      {20, 15, INT32_MAX}, {INT32_MAX, 0, 5}, {INT32_MIN, INT32_MIN, 3},
      {100, 100, 0},       {-3000, 15, 3020}, {20, INT32_MAX, INT32_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drawn(40, 30, [&] { gfx_circle(c[0], c[1], c[2]); }),
              reference_circle(40, 30, c[0], c[1], c[2]))
        << c[0] << "," << c[1] << " r " << c[2];
  }
  EXPECT_TRUE(drawn(40, 30, [] { gfx_circle(20, 15, -1); }).empty());
}

TEST_F(Shapes, FillcircleSpansRowsAndClips) {
  EXPECT_EQ(drawn(10, 10, [] { gfx_fillcircle(5, 5, 0); }), PixelSet({{5, 5}}));
  EXPECT_EQ(drawn(10, 10, [] { gfx_fillcircle(5, 5, 1); }),
            PixelSet({{5, 4}, {4, 5}, {5, 5}, {6, 5}, {5, 6}}));
  EXPECT_TRUE(drawn(10, 10, [] { gfx_fillcircle(5, 5, -1); }).empty());
  PixelSet disc;
  // Radius 3 at (1, 1): rows -2 to 4, half widths 0, 2, 2, 3, 2, 2, 0.
  const int32_t half[] = {0, 2, 2, 3, 2, 2, 0};
  for (int32_t dy = -3; dy <= 3; ++dy) {
    const int32_t row = 1 + dy;
    for (int32_t x = 1 - half[dy + 3]; x <= 1 + half[dy + 3]; ++x) {
      // Only the lower limits need a check, because the disc ends at 1 + 3 = 4, well inside the 10
      // x 10 layer.
      if (row >= 0 && x >= 0) {
        disc.insert({uint32_t(x), uint32_t(row)});
      }
    }
  }
  EXPECT_EQ(drawn(10, 10, [] { gfx_fillcircle(1, 1, 3); }), disc);
}

TEST_F(Shapes, FillcircleWithHugeArgumentsStaysInTheLayer) {
  const PixelSet all = [] {
    PixelSet result;
    for (uint32_t y = 0; y < 8; ++y) {
      for (uint32_t x = 0; x < 8; ++x) {
        result.insert({x, y});
      }
    }
    return result;
  }();
  EXPECT_EQ(drawn(8, 8, [] { gfx_fillcircle(4, 4, INT32_MAX); }), all);
  EXPECT_EQ(drawn(8, 8, [] { gfx_fillcircle(INT32_MAX, 5, INT32_MAX); }), all);
  // The right end is INT32_MIN + 10 + INT32_MAX = 9, past the last column 7. Without the 10, as in
  // the next check, it is -1 and the layer stays empty.
  EXPECT_EQ(drawn(8, 8, [] { gfx_fillcircle(INT32_MIN + 10, 5, INT32_MAX); }), all);
  EXPECT_TRUE(drawn(8, 8, [] { gfx_fillcircle(INT32_MIN, 5, INT32_MAX); }).empty());
  EXPECT_TRUE(drawn(8, 8, [] { gfx_fillcircle(4, INT32_MIN, INT32_MAX); }).empty());
  // Centre far below: the top row is the circle's tip, one pixel wide; the
  // next row is already 2 * 65535 + 1 wide.
  PixelSet tip = row_span(1, 0, 7);
  tip.insert({4, 0});
  EXPECT_EQ(drawn(8, 2, [] { gfx_fillcircle(4, INT32_MAX, INT32_MAX); }), tip);
}

}  // namespace
}  // namespace qorven::fb
