// The blend formula, and the composition row kernels proven bit-exact
// against it over every 8-bit input.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

#include "framebuffer_fixture.h"
#include "host_common/blend.h"
#include "host_common/compose_row.h"

namespace qorven::fb {
namespace {

struct BlendCase {
  uint32_t destination;
  uint32_t source;
  uint32_t opacity;
  uint32_t expected;
};

TEST(Blend, Formula) {
  const BlendCase cases[] = {
      {0xFF102030, 0x00FFFFFF, 255, 0xFF102030},  // transparent source
      {0x80102030, 0x01FFFFFF, 127, 0x80102030},  // t = 254: below the threshold
      {0xFF102030, 0x01FFFFFF, 128, 0xFF112131},  // t = 255: effective alpha 1
      {0x00000000, 0xFF123456, 255, 0xFF123456},  // opaque source replaces
      {0x12345678, 0xFFABCDEF, 255, 0xFFABCDEF},
      {0x00000000, 0x80FF0000, 255, 0x80FF0000},  // transparent destination takes the source
      {0x00000000, 0x40204080, 255, 0x40204080},
      {0x800000FF, 0x80FF0000, 255, 0xC0AA0055},  // both half transparent
      {0xFF102030, 0x40FFFFFF, 128, 0xFF2E3C4A},
  };
  for (const BlendCase& c : cases) {
    EXPECT_EQ(blend(c.destination, c.source, c.opacity), c.expected)
        << std::hex << c.destination << " " << c.source << " " << c.opacity;
  }
}

TEST(Blend, OpaqueDestinationStaysOpaque) {
  std::mt19937 random(1);
  for (int i = 0; i < 100000; ++i) {
    const uint32_t d = random() | 0xFF000000u;
    EXPECT_EQ(blend(d, random(), random() % 256) >> 24, 0xFFu);
  }
}

void expect_kernel_matches(const RowKernel& kernel, const std::vector<uint32_t>& destination,
                           const std::vector<uint32_t>& source, uint32_t opacity) {
  std::vector<uint32_t> composed = destination;
  kernel.over(composed.data(), composed.data(), source.data(), source.size(), opacity);
  for (size_t i = 0; i < source.size(); ++i) {
    const uint32_t expected = blend(destination[i], source[i], opacity);
    if (composed[i] != expected) {
      FAIL() << kernel.name << " opacity " << opacity << std::hex << " d " << destination[i]
             << " s " << source[i] << " gives " << composed[i] << " not " << expected;
    }
  }
}

// At opacity 255 the effective alpha equals the source alpha, so this covers
// every (alpha, source channel, destination channel) triple in each channel.
TEST(ComposeKernel, ExactForEveryChannelAndAlpha) {
  std::vector<uint32_t> source;
  for (uint32_t alpha = 0; alpha < 256; ++alpha) {
    for (uint32_t c = 0; c < 256; ++c) {
      source.push_back(alpha << 24 | c << 16 | (255 - c) << 8 | (c ^ 0x5A));
    }
  }
  for (const RowKernel& kernel : compose_kernels_supported()) {
    for (uint32_t c = 0; c < 256; ++c) {
      const uint32_t d = 0xFF000000u | c << 16 | (c ^ 0xA5) << 8 | (255 - c);
      expect_kernel_matches(kernel, std::vector<uint32_t>(source.size(), d), source, 255);
      if (HasFatalFailure()) {
        return;
      }
    }
  }
}

// Every (alpha, opacity) pair, which is all the effective alpha depends on.
TEST(ComposeKernel, ExactForEveryAlphaAndOpacity) {
  const uint32_t colours[][2] = {{0xFF000000, 0x00FFFFFF},
                                 {0xFFFFFFFF, 0x00000000},
                                 {0xFF7F8081, 0x00817F80},
                                 {0xFF123456, 0x00FEDCBA}};
  for (const RowKernel& kernel : compose_kernels_supported()) {
    for (uint32_t opacity = 0; opacity < 256; ++opacity) {
      std::vector<uint32_t> destination;
      std::vector<uint32_t> source;
      for (const auto& pair : colours) {
        for (uint32_t alpha = 0; alpha < 256; ++alpha) {
          destination.push_back(pair[0]);
          source.push_back(alpha << 24 | pair[1]);
        }
      }
      expect_kernel_matches(kernel, destination, source, opacity);
    }
  }
}

// A vector block whose pixels share one alpha is blended with weights worked
// out once; one pixel of another alpha, first, last or in the tail, must send
// the block back to the per-pixel path. Both in place and from a separate run
// below, since a shared alpha of 0 copies that run.
TEST(ComposeKernel, ExactForBlocksSharingOneAlpha) {
  constexpr size_t kLength = 2 * 64 + 7;
  constexpr size_t kNone = kLength;
  struct Case {
    size_t odd;  // the one pixel whose alpha differs, or kNone
    std::vector<uint32_t> opacities;
  };
  std::vector<uint32_t> every_opacity(256);
  std::iota(every_opacity.begin(), every_opacity.end(), 0u);
  const Case cases[] = {
      {kNone, every_opacity}, {0, {255, 200, 1}},   {63, {255, 200, 1}},
      {64, {255, 200, 1}},    {127, {255, 200, 1}}, {kLength - 1, {255, 200, 1}},
  };
  std::mt19937 random(3);
  std::vector<uint32_t> below(kLength);
  std::vector<uint32_t> source(kLength);
  for (const RowKernel& kernel : compose_kernels_supported()) {
    for (const Case& c : cases) {
      for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        for (size_t i = 0; i < kLength; ++i) {
          below[i] = random() | 0xFF000000u;
          source[i] = alpha << 24 | (random() & 0x00FFFFFFu);
        }
        if (c.odd != kNone) {
          source[c.odd] ^= (alpha == 255 ? 0x80u : 0x01u) << 24;
        }
        for (uint32_t opacity : c.opacities) {
          std::vector<uint32_t> separate(kLength);
          std::vector<uint32_t> same = below;
          kernel.over(separate.data(), below.data(), source.data(), kLength, opacity);
          kernel.over(same.data(), same.data(), source.data(), kLength, opacity);
          for (size_t i = 0; i < kLength; ++i) {
            const uint32_t expected = blend(below[i], source[i], opacity);
            ASSERT_EQ(separate[i], expected) << kernel.name << " alpha " << alpha << " opacity "
                                             << opacity << " odd " << c.odd << " at " << i;
            ASSERT_EQ(same[i], expected) << kernel.name << " alpha " << alpha << " opacity "
                                         << opacity << " odd " << c.odd << " at " << i;
          }
        }
      }
    }
  }
}

// Short and unaligned runs reach the vector loop's tail and its skip and
// copy shortcuts with mixed groups.
TEST(ComposeKernel, ExactForRandomRunsOfAnyLength) {
  std::mt19937 random(7);
  for (const RowKernel& kernel : compose_kernels_supported()) {
    for (size_t length = 0; length < 40; ++length) {
      for (uint32_t opacity : {255u, 254u, 128u, 1u}) {
        std::vector<uint32_t> destination = random_pixels(random, length + 3);
        for (uint32_t& d : destination) {
          d |= 0xFF000000u;
        }
        const std::vector<uint32_t> source = random_pixels(random, length + 3);
        std::vector<uint32_t> composed = destination;
        kernel.over(composed.data() + 3, composed.data() + 3, source.data() + 3, length, opacity);
        for (size_t i = 0; i < length + 3; ++i) {
          const uint32_t expected =
              i < 3 ? destination[i] : blend(destination[i], source[i], opacity);
          ASSERT_EQ(composed[i], expected) << kernel.name << " length " << length << " at " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace qorven::fb
