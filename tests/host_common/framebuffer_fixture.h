// A freshly initialised framebuffer per test, and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "host_common/framebuffer.h"

namespace qorven::fb {

class FramebufferTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(framebuffer_init(kBaseFillLinux)); }
  void TearDown() override { framebuffer_cleanup(); }

  static uint32_t& at(int32_t layer, uint32_t x, uint32_t y) {
    return Layers[layer].pixels[uint64_t{y} * Layers[layer].width + x];
  }

  // Coordinates of the pixels of a layer that differ from background.
  static std::set<std::pair<uint32_t, uint32_t>> changed(int32_t layer, uint32_t background) {
    std::set<std::pair<uint32_t, uint32_t>> result;
    for (uint32_t y = 0; y < Layers[layer].height; ++y) {
      for (uint32_t x = 0; x < Layers[layer].width; ++x) {
        if (at(layer, x, y) != background) {
          result.insert({x, y});
        }
      }
    }
    return result;
  }

  // A fresh transparent layer of the given size, selected.
  static int32_t drawing_layer(int32_t width, int32_t height) {
    const int32_t index = layer_create(width, height);
    EXPECT_GT(index, 0);
    EXPECT_EQ(layer_select(index), 0);
    return index;
  }
};

// Runs of transparent, opaque and arbitrary pixels, as in real layers.
inline std::vector<uint32_t> random_pixels(std::mt19937& random, size_t count) {
  std::vector<uint32_t> pixels(count);
  std::uniform_int_distribution<size_t> run_length(1, 24);
  size_t i = 0;
  while (i < count) {
    const uint32_t kind = random() % 3;
    for (size_t end = std::min(count, i + run_length(random)); i < end; ++i) {
      const uint32_t p = random();
      pixels[i] = kind == 0 ? (p & 0x00FFFFFFu) : kind == 1 ? (p | 0xFF000000u) : p;
    }
  }
  return pixels;
}

}  // namespace qorven::fb
