// Composition against a plain per-pixel reference, and the stacking order.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "framebuffer_fixture.h"
#include "host_common/compose_row.h"

namespace qorven::fb {
namespace {

// Starts from the base layer's pixels and blends one whole layer after another, testing each
// display pixel for being inside the layer, so it needs no clipping arithmetic.
std::vector<uint32_t> reference_composition() {
  std::vector<uint32_t> display(Layers[0].pixels,
                                Layers[0].pixels + kDisplayWidth * kDisplayHeight);
  std::vector<int32_t> order;
  for (int32_t i = 1; i < kLayerCount; ++i) {
    if (Layers[i].pixels != nullptr && Layers[i].visible != 0 && Layers[i].opacity != 0) {
      order.push_back(i);
    }
  }
  // Stability matters: order holds ascending indices, so layers of equal z stay in index order and
  // the highest index ends on top.
  std::stable_sort(order.begin(), order.end(),
                   [](int32_t a, int32_t b) { return Layers[a].z < Layers[b].z; });
  for (int32_t i : order) {
    const layer_record& layer = Layers[i];
    for (int64_t row = 0; row < kDisplayHeight; ++row) {
      for (int64_t col = 0; col < kDisplayWidth; ++col) {
        // Taken in 64 bits because a layer may sit at INT32_MIN: column 959 minus that is
        // 2147484607, which an int32_t cannot hold.
        const int64_t lx = col - layer.x;
        const int64_t ly = row - layer.y;
        if (lx >= 0 && ly >= 0 && lx < layer.width && ly < layer.height) {
          uint32_t& d = display[row * kDisplayWidth + col];
          d = blend(d, layer.pixels[ly * layer.width + lx], layer.opacity);
        }
      }
    }
  }
  return display;
}

// compose_layers with every kernel this machine runs, alone and with helper
// threads; the chosen kernel and the helpers restored.
void expect_display_matches_reference() {
  const std::vector<uint32_t> expected = reference_composition();
  for (const size_t helpers : {size_t{0}, size_t{3}}) {
    const size_t started = compose_helpers_restart(helpers);
    for (const RowKernel& kernel : compose_kernels_supported()) {
      const compose_over_fn chosen = compose_over_use(kernel.over);
      // Wipes the previous kernel's result; a pixel that compose_layers skips then stays 0 and
      // fails the alpha check below.
      std::fill_n(Display, expected.size(), 0u);
      compose_layers();
      // Put back before the checks, since a failing ASSERT returns from this function at once.
      compose_over_use(chosen);
      for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(Display[i], expected[i])
            << kernel.name << " with " << helpers << " helpers, pixel " << i % kDisplayWidth << ","
            << i / kDisplayWidth;
        ASSERT_EQ(Display[i] >> 24, 0xFFu);
      }
    }
    compose_helpers_restart(started);
  }
}

class Compose : public FramebufferTest {};

// A quarter of the draws give an int32_t extreme, a quarter lie in -100..99, and the rest run from
// -200 to extent + 199, so for 960 they span -200..1159. Layers can thus end up outside, cut by an
// edge or fully inside.
int32_t random_position(std::mt19937& random, int32_t extent) {
  switch (random() % 4) {
    case 0:
      return random() % 2 ? INT32_MIN : INT32_MAX;
    case 1:
      return int32_t(random() % 200) - 100;
    default:
      return int32_t(random() % (extent + 400)) - 200;
  }
}

TEST_F(Compose, RandomScenesMatchReference) {
  std::mt19937 random(42);
  for (int scene = 0; scene < 6; ++scene) {
    const std::vector<uint32_t> base = random_pixels(random, kDisplayWidth * kDisplayHeight);
    for (size_t i = 0; i < base.size(); ++i) {
      // The base has to be opaque: blend keeps an opaque destination opaque, and the helper checks
      // that every composed pixel has alpha 255.
      Layers[0].pixels[i] = base[i] | 0xFF000000u;
    }
    for (int n = 0; n < 8; ++n) {
      const int32_t index = layer_create(1 + random() % 700, 1 + random() % 500);
      ASSERT_GT(index, 0);
      const layer_record& layer = Layers[index];
      const std::vector<uint32_t> pixels =
          random_pixels(random, uint64_t{layer.width} * layer.height);
      std::memcpy(layer.pixels, pixels.data(), pixels.size() * sizeof(uint32_t));
      layer_position(index, random_position(random, kDisplayWidth),
                     random_position(random, kDisplayHeight));
      const uint32_t opacities[] = {255, 0, 1, 128, 254, uint32_t(random() % 256)};
      layer_opacity(index, opacities[random() % 6]);
      // Eight layers share the three values -1, 0 and 1, so some must tie and the index has to
      // decide their order.
      layer_z(index, int32_t(random() % 3) - 1);
      layer_visible(index, random() % 5 != 0);
    }
    expect_display_matches_reference();
    for (int32_t i = 1; i < kLayerCount; ++i) {
      layer_destroy(i);
    }
  }
}

// Each layer is an opaque 4 by 4 square at the origin whose colour carries its index, so
// Display[0] names the layer drawn last. With z of 5, 0, 0 the order is 2, 3, 1 and the pixel
// reads 0xFF000001.
TEST_F(Compose, StackingFollowsZThenIndex) {
  struct Case {
    int32_t z1, z2, z3;
    uint32_t expected;  // colour on top
  };
  const Case cases[] = {
      {0, 0, 0, 0xFF000003},  // equal z: the highest index is on top
      {5, 0, 0, 0xFF000001},  // larger z is drawn later
      {INT32_MIN, INT32_MAX, 7, 0xFF000002},
      {-1, -1, -2, 0xFF000002},  // equal z among the top keeps index order
  };
  for (const Case& c : cases) {
    const int32_t z[] = {c.z1, c.z2, c.z3};
    for (int32_t i = 1; i <= 3; ++i) {
      // Holds in later cases only because the loop at the end of each case destroys the three
      // layers, freeing slots 1 to 3 again.
      ASSERT_EQ(layer_create(4, 4), i);
      ASSERT_EQ(layer_select(i), 0);
      gfx_color(0xFF000000u | uint32_t(i));
      gfx_clear();
      layer_z(i, z[i - 1]);
    }
    compose_layers();
    EXPECT_EQ(Display[0], c.expected) << c.z1 << " " << c.z2 << " " << c.z3;
    for (int32_t i = 1; i <= 3; ++i) {
      layer_destroy(i);
    }
  }
}

TEST_F(Compose, HiddenAndFadedLayersAreLeftOut) {
  gfx_color(0xFF203040);
  gfx_clear();
  const int32_t hidden = layer_create(8, 8);
  const int32_t faded = layer_create(8, 8);
  for (int32_t index : {hidden, faded}) {
    layer_select(index);
    gfx_color(0xFFFFFFFF);
    gfx_clear();
  }
  layer_visible(hidden, 0);
  layer_opacity(faded, 0);
  compose_layers();
  EXPECT_EQ(Display[0], 0xFF203040u);
  // Raising the opacity to 1 must bring the layer back, while the other one, still invisible, must
  // go on adding nothing.
  ASSERT_EQ(layer_opacity(faded, 1), 0);
  compose_layers();
  EXPECT_EQ(Display[0], blend(0xFF203040u, 0xFFFFFFFFu, 1));
}

// The first layer is lowest because a new layer's z is its index, yet it touches no display pixel.
// The base must still reach the display beneath the second, whose alpha of 0x80 lets a missing
// base show up in the result.
TEST_F(Compose, LowestLayerOffDisplayStillCopiesTheBase) {
  gfx_color(0xFF203040);
  gfx_clear();
  const int32_t hidden_away = layer_create(8, 8);
  const int32_t shown = layer_create(4, 4);
  layer_position(hidden_away, INT32_MIN, 0);
  layer_position(shown, 956, 636);
  for (int32_t index : {hidden_away, shown}) {
    layer_select(index);
    gfx_color(0x80FFFFFF);
    gfx_clear();
  }
  expect_display_matches_reference();
}

// A texture's rows may lie further apart than a display row: the gaps
// between them are left alone.
TEST_F(Compose, IntoWiderRowsLeavesTheGapsAlone) {
  constexpr size_t kPitch = kDisplayWidth + 5;
  const int32_t layer = drawing_layer(1000, 3);
  gfx_color(0x80FF8000);
  gfx_clear();
  // Columns -20 to 979 and rows 637 to 639: the layer overhangs the display on both sides, so a
  // write past a row's end would land in the gap.
  layer_position(layer, -20, 637);
  std::vector<uint32_t> target(kPitch * kDisplayHeight, 0x12345678u);
  compose_layers_into(target.data(), kPitch);
  compose_layers();
  for (size_t row = 0; row < kDisplayHeight; ++row) {
    ASSERT_TRUE(std::equal(Display + row * kDisplayWidth, Display + (row + 1) * kDisplayWidth,
                           target.begin() + row * kPitch))
        << "row " << row;
    ASSERT_EQ(target[row * kPitch + kDisplayWidth + 4], 0x12345678u) << "row " << row;
  }
  // Guards against comparing two untouched images: the layer must have changed the black base in
  // the bottom row.
  EXPECT_NE(Display[639 * kDisplayWidth], 0xFF000000u);
}

// The vector kernels use the same reciprocal lane by lane.
TEST(ComposeDivide, ExactUpTo65534) {
  for (uint32_t x = 0; x <= 65534; ++x) {
    ASSERT_EQ(divide_by_255(x), x / 255) << x;
  }
}

// Runs up to past two vector blocks, from unaligned starts, both in place and
// from a separate run below, so every block, group and tail path meets each
// kind of pixel.
TEST(ComposeKernel, ExactOverSeparateOrSameRunBelow) {
  std::mt19937 random(11);
  for (const RowKernel& kernel : compose_kernels_supported()) {
    for (size_t length = 0; length < 150; ++length) {
      for (uint32_t opacity : {255u, 200u, 1u}) {
        std::vector<uint32_t> below = random_pixels(random, length + 1);
        for (uint32_t& d : below) {
          d |= 0xFF000000u;
        }
        const std::vector<uint32_t> source = random_pixels(random, length + 1);
        // Element 0 lies just before the run and acts as a guard: the kernels start at element 1,
        // so it must keep its value, even at length 0.
        std::vector<uint32_t> separate(length + 1, 0x12345678u);
        std::vector<uint32_t> same = below;
        kernel.over(separate.data() + 1, below.data() + 1, source.data() + 1, length, opacity);
        kernel.over(same.data() + 1, same.data() + 1, source.data() + 1, length, opacity);
        ASSERT_EQ(separate[0], 0x12345678u) << kernel.name << " length " << length;
        ASSERT_EQ(same[0], below[0]) << kernel.name << " length " << length;
        for (size_t i = 1; i <= length; ++i) {
          const uint32_t expected = blend(below[i], source[i], opacity);
          ASSERT_EQ(separate[i], expected) << kernel.name << " length " << length << " at " << i;
          ASSERT_EQ(same[i], expected) << kernel.name << " length " << length << " at " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace qorven::fb
