// Clear, pixels, filled rectangles, outlines and scaled images.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "framebuffer_fixture.h"
#include "host_common/image_rows.h"

namespace qorven::fb {
namespace {

// Draws on small layers through the gfx calls and compares the stored pixels with expected ones.
// The calls share a selected layer and a current colour, so both must be set before a draw that
// relies on them. The set from changed() shows which pixels were touched, while blend() or
// expected_image_pixel() supplies their values. The kernel tests also swap the image row kernel in
// use and put the earlier one back afterwards.
class Primitives : public FramebufferTest {};

// The same colour, 0x00123456, is stored as 0xFF123456 on layer 0 but unchanged on a created
// layer.
TEST_F(Primitives, ClearForcesOpacityOnlyOnTheBaseLayer) {
  gfx_color(0x00123456);
  gfx_clear();
  EXPECT_EQ(changed(0, 0xFF123456).size(), 0u);
  const int32_t layer = drawing_layer(5, 3);
  // Opaque black goes down first so that the transparent clear has something to overwrite. If
  // clear blended instead of storing, alpha 0 would leave the black in place.
  gfx_color(0xFF000000);
  gfx_clear();
  gfx_color(0x00123456);
  gfx_clear();
  EXPECT_EQ(changed(layer, 0x00123456).size(), 0u);
}

// Half-transparent red over an empty pixel must come out as exactly 0x80FF0000; a second blend of
// the same pixel would raise its alpha.
TEST_F(Primitives, PixelBlendsOnceAndIgnoresOutsideCoordinates) {
  const int32_t layer = drawing_layer(4, 3);
  gfx_color(0x00FFFFFF);
  gfx_pixel(1, 1);
  EXPECT_EQ(at(layer, 1, 1), 0u);
  gfx_color(0xFF123456);
  gfx_pixel(1, 1);
  EXPECT_EQ(at(layer, 1, 1), 0xFF123456u);
  gfx_color(0x80FF0000);
  gfx_pixel(2, 2);
  EXPECT_EQ(at(layer, 2, 2), 0x80FF0000u);
  // One step past each edge of the 4 x 3 layer, then the extreme coordinates. Reading outside
  // gives 0, and the count of two changed pixels below shows that no outside write landed
  // elsewhere in the layer.
  const int32_t outside[][2] = {
      {-1, 0}, {0, -1}, {4, 0}, {0, 3}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}};
  for (const auto& p : outside) {
    gfx_pixel(p[0], p[1]);
    EXPECT_EQ(gfx_getpixel(p[0], p[1]), 0u);
  }
  EXPECT_EQ(changed(layer, 0).size(), 2u);
  EXPECT_EQ(gfx_getpixel(1, 1), 0xFF123456u);
  EXPECT_EQ(gfx_getpixel(2, 2), 0x80FF0000u);  // raw, alpha as stored
  EXPECT_EQ(gfx_getpixel(3, 2), 0u);
}

// The covered count is the clipped area. For {-5, -5, 7, 6} the rectangle ends before x = 2 and y
// = 1, leaving 2 x 1 pixels; {8, 6, 100, 100} keeps columns 8 and 9 of rows 6 and 7, so 4.
TEST_F(Primitives, FillrectClipsInSixtyFourBits) {
  struct Case {
    int32_t x, y, width, height;
    size_t covered;  // pixels of the 10 x 8 layer
  };
  const Case cases[] = {
      {2, 1, 3, 2, 6},
      {-5, -5, 7, 6, 2},
      {8, 6, 100, 100, 4},
      {0, 0, 0, 5, 0},
      {0, 0, 5, -1, 0},
      {INT32_MAX - 1, 0, INT32_MAX, 8, 0},  // the 32-bit sum would wrap negative
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0},
      {-10, -10, INT32_MAX, INT32_MAX, 80},  // huge sizes clip
      {INT32_MIN, 0, INT32_MAX, INT32_MAX, 0},
  };
  for (const Case& c : cases) {
    const int32_t layer = drawing_layer(10, 8);
    gfx_color(0xFF00FF00);
    gfx_fillrect(c.x, c.y, c.width, c.height);
    EXPECT_EQ(changed(layer, 0).size(), c.covered) << c.x << "," << c.y << " " << c.width;
    layer_destroy(layer);
  }
}

// Opaque, translucent and transparent destinations take different paths.
TEST_F(Primitives, FillrectBlendsEveryCoveredPixel) {
  for (uint32_t background : {0xFF102030u, 0x40102030u, 0x00000000u}) {
    const int32_t layer = drawing_layer(6, 6);
    gfx_color(background);
    gfx_clear();
    gfx_color(0x80F0E0D0);
    gfx_fillrect(1, 1, 3, 2);
    // A fully transparent fill over the whole layer must change nothing, neither the blended
    // pixels nor the background.
    gfx_color(0x00FFFFFF);
    gfx_fillrect(0, 0, 6, 6);
    const uint32_t blended = blend(background, 0x80F0E0D0, 255);
    for (uint32_t y = 0; y < 6; ++y) {
      for (uint32_t x = 0; x < 6; ++x) {
        const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
        EXPECT_EQ(at(layer, x, y), inside ? blended : background) << x << "," << y;
      }
    }
    layer_destroy(layer);
  }
}

// Both a null array with a count of 3 and a valid array with a count of 0 must draw nothing, which
// is why the first check comes after the two calls.
TEST_F(Primitives, FillrectsSkipsEmptyRecordsAndKeepsColor) {
  const int32_t layer = drawing_layer(8, 2);
  gfx_color(0xFFABCDEF);
  gfx_fillrects(nullptr, 3);
  const color_rect rects[] = {
      {0, 0, 2, 1, 0xFF000001},
      {2, 0, 0, 1, 0xFF000002},
      {4, 0, 1, -3, 0xFF000003},
      {6, 0, 2, 2, 0xFF000004},
      {INT32_MAX, 0, INT32_MAX, 1, 0xFF000005},
  };
  gfx_fillrects(rects, 0);
  EXPECT_EQ(changed(layer, 0).size(), 0u);
  gfx_fillrects(rects, 5);
  // Only the first and fourth records have an area on the layer: 2 x 1 plus 2 x 2 makes 6. Zero
  // width, negative height and a start beyond the right edge add nothing.
  EXPECT_EQ(changed(layer, 0).size(), 6u);
  EXPECT_EQ(at(layer, 1, 0), 0xFF000001u);
  EXPECT_EQ(at(layer, 7, 1), 0xFF000004u);
  // Each record brings its own colour, but the current colour must survive the call for later
  // drawing.
  EXPECT_EQ(Color, 0xFFABCDEFu);
}

// Edges share their corners, and in a rectangle one pixel high or wide opposite edges coincide, so
// these are the shapes where a pixel could be blended twice. For {-1, -1, 3, 3} only the right
// column x = 1 and the bottom row y = 1 reach the layer; (0, 0) is interior and stays empty.
TEST_F(Primitives, RectBlendsEachOutlinePixelOnce) {
  struct Case {
    int32_t x, y, width, height;
    std::vector<std::pair<uint32_t, uint32_t>> pixels;
  };
  const Case cases[] = {
      {1, 1, 3, 1, {{1, 1}, {2, 1}, {3, 1}}},
      {1, 1, 1, 3, {{1, 1}, {1, 2}, {1, 3}}},
      {0, 0, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {1, 0, 3, 3, {{1, 0}, {2, 0}, {3, 0}, {1, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}},
      {-1, -1, 3, 3, {{1, 0}, {0, 1}, {1, 1}}},
      {0, 0, 0, 3, {}},
      {INT32_MAX - 2, 0, INT32_MAX, 4, {}},
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, {}},
  };
  // A translucent colour shows any pixel blended twice.
  const uint32_t colour = 0x80FF8040;
  for (const Case& c : cases) {
    const int32_t layer = drawing_layer(5, 5);
    gfx_color(colour);
    gfx_rect(c.x, c.y, c.width, c.height);
    const std::set<std::pair<uint32_t, uint32_t>> expected(c.pixels.begin(), c.pixels.end());
    EXPECT_EQ(changed(layer, 0), expected)
        << c.x << "," << c.y << " " << c.width << "x" << c.height;
    for (const auto& [x, y] : expected) {
      EXPECT_EQ(at(layer, x, y), blend(0, colour, 255));
    }
    layer_destroy(layer);
  }
}

class DrawImage : public FramebufferTest {};

// The nearest-neighbour mapping written out per pixel.
uint32_t expected_image_pixel(const std::vector<uint32_t>& source, uint32_t sw, uint32_t sh,
                              uint32_t stride, int64_t x, int64_t y, uint32_t dw, uint32_t dh,
                              int64_t col, int64_t row) {
  // Valid only for a pixel inside the destination, since a negative difference would wrap in the
  // unsigned cast. The division rounds down: scaling 2 columns to 4 maps destination columns 0, 1,
  // 2, 3 to source columns 0, 0, 1, 1. The row is multiplied by the stride, not the width, to skip
  // padding between rows.
  const uint64_t sy = uint64_t(row - y) * sh / dh;
  const uint64_t sx = uint64_t(col - x) * sw / dw;
  return source[sy * stride + sx] | 0xFF000000u;
}

TEST_F(DrawImage, ScalesByNearestNeighbourAndArrivesOpaque) {
  struct Case {
    uint32_t sw, sh, stride;
    int32_t x, y;
    uint32_t dw, dh;
  };
  // The set mixes enlarging, shrinking, padded strides and images cut by the layer's edges. With x
  // = -1000 and a width of 1010 only the last 10 image columns show, and all of them come from
  // source column 4, as 1000 * 5 / 1010 is 4. A mapping that restarted at the clipped edge would
  // give column 0.
  const Case cases[] = {
      {2, 2, 2, 0, 0, 4, 4},        {2, 2, 3, 1, 1, 4, 4},     {7, 5, 9, 0, 0, 3, 2},
      {3, 3, 3, -2, -1, 17, 13},    {1, 1, 1, 0, 0, 40, 30},   {31, 3, 31, 5, 2, 7, 29},
      {5, 4, 5, -1000, 0, 1010, 9}, {3, 2, 3, 30, 20, 40, 40},
  };
  std::mt19937 random(3);
  for (const Case& c : cases) {
    const int32_t layer = drawing_layer(32, 24);
    gfx_color(0x00000000);
    std::vector<uint32_t> source(uint64_t{c.stride} * c.sh);
    for (uint32_t& p : source) {
      p = random();
    }
    gfx_drawimage(source.data(), c.sw, c.sh, c.stride, c.x, c.y, c.dw, c.dh);
    for (int64_t row = 0; row < 24; ++row) {
      for (int64_t col = 0; col < 32; ++col) {
        const bool covered =
            col >= c.x && col < c.x + int64_t{c.dw} && row >= c.y && row < c.y + int64_t{c.dh};
        const uint32_t expected = covered ? expected_image_pixel(source, c.sw, c.sh, c.stride, c.x,
                                                                 c.y, c.dw, c.dh, col, row)
                                          : 0u;
        ASSERT_EQ(at(layer, col, row), expected)
            << c.sw << "x" << c.sh << " at " << col << "," << row;
      }
    }
    layer_destroy(layer);
  }
}

// Random sizes, offsets, clips and scale factors, wide enough for every
// step of the vector kernels and for more than one chunk of columns, with
// each image row kernel the machine runs.
TEST_F(DrawImage, EveryKernelMatchesThePixelByPixelMapping) {
  std::vector<const ImageRowKernel*> kernels{&kImageRowsScalar};
  if (image_rows_avx2_supported()) {
    kernels.push_back(&kImageRowsAvx2);
  }
  // A fixed seed repeats the same rounds on each execution. The generator is not reseeded between
  // kernels, so the second kernel meets different shapes from the first.
  std::mt19937 random(17);
  for (const ImageRowKernel* kernel : kernels) {
    // Keeps the reference that image_rows_use returns so that it can be put back after the rounds;
    // otherwise later tests would go on with the kernel forced here.
    const ImageRowKernel& chosen = image_rows_use(*kernel);
    for (int round = 0; round < 60; ++round) {
      const uint32_t width = 1 + random() % 1200, height = 1 + random() % 24;
      const uint32_t sw = 1 + random() % 300, sh = 1 + random() % 30;
      const uint32_t stride = sw + random() % 4;
      // About a third of the rounds keep the source width, so unscaled rows are exercised as well
      // as scaled ones.
      const uint32_t dw = random() % 3 == 0 ? sw : 1 + random() % 1500;
      const uint32_t dh = 1 + random() % 40;
      // Gives x from -dw to width - 1. With width 10 and dw 4 that is -4 to 9: at -4 the image
      // lies just off the left edge, at 9 a single column remains.
      const int32_t x = int32_t(random() % (width + dw)) - int32_t(dw);
      const int32_t y = int32_t(random() % (height + dh)) - int32_t(dh);
      const int32_t layer = drawing_layer(width, height);
      // The background is not opaque while image pixels arrive opaque, so a covered pixel that was
      // skipped cannot pass by chance.
      gfx_color(0x12345678);
      gfx_clear();
      std::vector<uint32_t> source(uint64_t{stride} * sh);
      for (uint32_t& p : source) {
        p = random();
      }
      gfx_drawimage(source.data(), sw, sh, stride, x, y, dw, dh);
      for (int64_t row = 0; row < height; ++row) {
        for (int64_t col = 0; col < width; ++col) {
          const bool covered =
              col >= x && col < x + int64_t{dw} && row >= y && row < y + int64_t{dh};
          const uint32_t expected =
              covered ? expected_image_pixel(source, sw, sh, stride, x, y, dw, dh, col, row)
                      : 0x12345678u;
          ASSERT_EQ(at(layer, col, row), expected)
              << kernel->name << " " << sw << "x" << sh << " to " << dw << "x" << dh << " at " << x
              << "," << y << ": pixel " << col << "," << row;
        }
      }
      layer_destroy(layer);
    }
    image_rows_use(chosen);
  }
}

// A caller's pixels one byte off a 4-byte boundary give the same picture as
// an aligned copy, with each kernel, scaled and unscaled.
TEST_F(DrawImage, MisalignedPixelsDrawLikeAlignedOnes) {
  std::vector<const ImageRowKernel*> kernels{&kImageRowsScalar};
  if (image_rows_avx2_supported()) {
    kernels.push_back(&kImageRowsAvx2);
  }
  const uint32_t sw = 37, sh = 5;
  std::mt19937 random(29);
  std::vector<uint32_t> aligned(sw * sh);
  for (uint32_t& p : aligned) {
    p = random();
  }
  // The extra byte leaves room to start the copy at offset 1, which puts the pixels off a 4-byte
  // boundary.
  std::vector<unsigned char> bytes(aligned.size() * sizeof(uint32_t) + 1);
  std::memcpy(bytes.data() + 1, aligned.data(), aligned.size() * sizeof(uint32_t));
  const auto* misaligned = reinterpret_cast<const uint32_t*>(bytes.data() + 1);
  for (const ImageRowKernel* kernel : kernels) {
    const ImageRowKernel& chosen = image_rows_use(*kernel);
    for (uint32_t dw : {sw, 3 * sw}) {
      const int32_t layer = drawing_layer(3 * sw, sh);
      gfx_drawimage(aligned.data(), sw, sh, sw, 0, 0, dw, sh);
      const std::vector<uint32_t> expected(Layers[layer].pixels,
                                           Layers[layer].pixels + 3 * sw * sh);
      // Wipes the first picture, already copied into expected, so that the second draw cannot pass
      // on pixels left behind by the first.
      gfx_color(0);
      gfx_clear();
      gfx_drawimage(misaligned, sw, sh, sw, 0, 0, dw, sh);
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), Layers[layer].pixels))
          << kernel->name << " to width " << dw;
      layer_destroy(layer);
    }
    image_rows_use(chosen);
  }
}

// An image taken from the layer's own pixels reads what the pixel-by-pixel
// order has written so far.
TEST_F(DrawImage, ImageInsideTheLayerFollowsThePixelOrder) {
  const int32_t layer = drawing_layer(64, 16);
  std::mt19937 random(23);
  for (uint32_t i = 0; i < 64 * 16; ++i) {
    Layers[layer].pixels[i] = random();
  }
  std::vector<uint32_t> expected(Layers[layer].pixels, Layers[layer].pixels + 64 * 16);
  const uint32_t offset = 3, sw = 40, sh = 10, dw = 50, dh = 12;
  const int32_t x = 5, y = 2;
  for (int64_t row = y; row < y + int64_t{dh}; ++row) {
    for (int64_t col = x; col < std::min<int64_t>(x + dw, 64); ++col) {
      const uint64_t sy = uint64_t(row - y) * sh / dh, sx = uint64_t(col - x) * sw / dw;
      // Reads and writes the same buffer, so a later pixel can pick up an earlier result. Row 5,
      // column 8 has sy = 2 and sx = 2 and reads row 2, column 5, which was already overwritten as
      // the first pixel drawn. Copying the source beforehand would give a different picture.
      expected[row * 64 + col] = expected[offset + sy * 64 + sx] | 0xFF000000u;
    }
  }
  gfx_drawimage(Layers[layer].pixels + offset, sw, sh, 64, x, y, dw, dh);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), Layers[layer].pixels));
}

TEST_F(DrawImage, RefusesBadArgumentsAndClipsHugeSizes) {
  const int32_t layer = drawing_layer(6, 4);
  // Alpha is 0 here, but an image arrives opaque, so a refused call that drew anyway would still
  // show up as a changed pixel.
  const std::vector<uint32_t> source(16, 0x00ABCDEF);
  gfx_drawimage(nullptr, 2, 2, 2, 0, 0, 2, 2);
  gfx_drawimage(source.data(), 0, 2, 2, 0, 0, 2, 2);
  gfx_drawimage(source.data(), 2, 0, 2, 0, 0, 2, 2);
  gfx_drawimage(source.data(), 4, 2, 3, 0, 0, 2, 2);  // stride below the width
  gfx_drawimage(source.data(), 2, 2, 2, 0, 0, 0, 2);
  gfx_drawimage(source.data(), 2, 2, 2, 0, 0, 2, 0);
  gfx_drawimage(source.data(), 2, 2, 2, INT32_MAX, INT32_MAX, UINT32_MAX, UINT32_MAX);
  gfx_drawimage(source.data(), 2, 2, 2, INT32_MIN, INT32_MIN, 100, 100);
  EXPECT_EQ(changed(layer, 0).size(), 0u);
  // The right and bottom edges fall at INT32_MIN + UINT32_MAX = 2147483647, so the image covers
  // the whole layer. Column 0 lies 2^31 into the image, and times the source width 4 that is 2^33,
  // more than 32 bits hold.
  gfx_drawimage(source.data(), 4, 4, 4, INT32_MIN, INT32_MIN, UINT32_MAX, UINT32_MAX);
  EXPECT_EQ(changed(layer, 0xFFABCDEF).size(), 0u);
}

}  // namespace
}  // namespace qorven::fb
