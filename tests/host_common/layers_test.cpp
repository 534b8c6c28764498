// Start, tear-down and layer management with their exact -1 rules.
#include <gtest/gtest.h>

#include <climits>

#include "framebuffer_fixture.h"

namespace qorven::fb {
namespace {

// Gets a ready framebuffer from the fixture; the lifecycle tests are plain TESTs because they
// start and clean up themselves.
class LayerManagement : public FramebufferTest {};

TEST(FramebufferLifecycle, StartsAtTheLoadValues) {
  ASSERT_TRUE(framebuffer_init(kBaseFillLinux));
  const layer_record& base = Layers[0];
  EXPECT_EQ(base.width, 960u);
  EXPECT_EQ(base.height, 640u);
  EXPECT_EQ(base.opacity, 255u);
  EXPECT_EQ(base.visible, 1u);
  EXPECT_EQ(base.x | base.y | base.z, 0);
  for (uint32_t i = 0; i < kDisplayWidth * kDisplayHeight; ++i) {
    ASSERT_EQ(base.pixels[i], 0xFF000000u);
    // Only the base layer gets the fill; starting leaves the display at 0.
    ASSERT_EQ(Display[i], 0u);
  }
  for (int32_t i = 1; i < kLayerCount; ++i) {
    EXPECT_EQ(Layers[i].pixels, nullptr);
  }
  EXPECT_EQ(Selected, 0);
  EXPECT_EQ(Color, 0xFFFFFFFFu);
  framebuffer_cleanup();
}

TEST(FramebufferLifecycle, BaseFillIsForcedOpaque) {
  ASSERT_TRUE(framebuffer_init(kBaseFillWindows));
  EXPECT_EQ(gfx_getpixel(959, 639), 0xFFFFFFFFu);
  // A second init without a cleanup between must start afresh with the new fill, whose alpha of 0
  // becomes 0xFF.
  ASSERT_TRUE(framebuffer_init(0x00123456));
  EXPECT_EQ(gfx_getpixel(0, 0), 0xFF123456u);
  framebuffer_cleanup();
}

TEST(FramebufferLifecycle, CleanupFreesAndResetsForTheNextRun) {
  ASSERT_TRUE(framebuffer_init(kBaseFillLinux));
  const int32_t layer = layer_create(3, 3);
  layer_select(layer);
  gfx_color(0x12345678);
  framebuffer_cleanup();
  for (const layer_record& record : Layers) {
    EXPECT_EQ(record.pixels, nullptr);
    // The OR is 0 only if each field is, the base's width and opacity included.
    EXPECT_EQ(record.width | record.height | record.opacity | record.visible, 0u);
  }
  EXPECT_EQ(Display, nullptr);
  EXPECT_EQ(Selected, 0);
  EXPECT_EQ(Color, 0xFFFFFFFFu);
  ASSERT_TRUE(framebuffer_init(kBaseFillLinux));
  EXPECT_EQ(layer_create(3, 3), 1);
  framebuffer_cleanup();
}

// Without buffers nothing is drawn, read or composed, and layer calls fail.
TEST(FramebufferLifecycle, UninitialisedCallsTouchNothing) {
  // The image and rectangle are valid in themselves, so it is the absent buffers that must stop
  // the calls.
  const std::vector<uint32_t> image(4, 0xFFFFFFFF);
  const color_rect rect{0, 0, 5, 5, 0xFFFFFFFF};
  gfx_clear();
  gfx_pixel(0, 0);
  gfx_line(0, 0, 10, 10);
  gfx_rect(0, 0, 5, 5);
  gfx_fillrect(0, 0, 5, 5);
  gfx_circle(5, 5, 3);
  gfx_fillcircle(5, 5, 3);
  gfx_fillrects(&rect, 1);
  gfx_drawimage(image.data(), 2, 2, 2, 0, 0, 4, 4);
  compose_layers();
  EXPECT_EQ(gfx_getpixel(0, 0), 0u);
  EXPECT_EQ(layer_create(4, 4), -1);
  // Even the base cannot be selected while it has no pixels.
  EXPECT_EQ(layer_select(0), -1);
}

TEST(FramebufferLifecycle, FillsEverySlotButPresent) {
  tavix_api api{};
  framebuffer_fill_slots(api);
  EXPECT_EQ(api.gfx_color, &gfx_color);
  EXPECT_EQ(api.gfx_line, &gfx_line);
  EXPECT_EQ(api.layer_z, &layer_z);
  EXPECT_EQ(api.gfx_fillrects, &gfx_fillrects);
  EXPECT_EQ(api.gfx_drawimage, &gfx_drawimage);
  EXPECT_EQ(api.gfx_present, nullptr);
  // Walks the table as raw pointers from gfx_color up to, not including, gfx_present, so a slot
  // added between them is checked too. This needs the members in that stretch to be function
  // pointers laid side by side.
  const auto* slots = reinterpret_cast<void* const*>(&api.gfx_color);
  const auto* end = reinterpret_cast<void* const*>(&api.gfx_present);
  for (; slots < end; ++slots) {
    EXPECT_NE(*slots, nullptr);
  }
  slots = reinterpret_cast<void* const*>(&api.layer_create);
  // One past layer_z, so that layer_z itself is checked.
  for (end = reinterpret_cast<void* const*>(&api.layer_z) + 1; slots < end; ++slots) {
    EXPECT_NE(*slots, nullptr);
  }
}

TEST_F(LayerManagement, CreateTakesTheLowestFreeIndex) {
  const int32_t bad_sizes[][2] = {{0, 5}, {5, 0}, {-1, 5}, {5, INT32_MIN}};
  for (const auto& size : bad_sizes) {
    EXPECT_EQ(layer_create(size[0], size[1]), -1);
  }
  // Far beyond any memory: fails and leaves the slot free.
  EXPECT_EQ(layer_create(INT32_MAX, INT32_MAX), -1);
  // A null pixels pointer marks the slot as free, so the failed call must not leave anything
  // there.
  EXPECT_EQ(Layers[1].pixels, nullptr);
  for (int32_t expected = 1; expected < kLayerCount; ++expected) {
    ASSERT_EQ(layer_create(2, 3), expected);
  }
  EXPECT_EQ(layer_create(1, 1), -1);
  // With every slot taken, freeing 5 leaves one gap, and the next layer must land in it with fresh
  // values instead of the old ones.
  EXPECT_EQ(layer_destroy(5), 0);
  EXPECT_EQ(layer_create(7, 1), 5);
  const layer_record& record = Layers[5];
  EXPECT_EQ(record.width, 7u);
  EXPECT_EQ(record.height, 1u);
  EXPECT_EQ(record.opacity, 255u);
  EXPECT_EQ(record.x | record.y, 0);
  // The default z is the slot index, so a new layer goes above lower-numbered ones that keep
  // theirs.
  EXPECT_EQ(record.z, 5);
  EXPECT_EQ(record.visible, 1u);
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(record.pixels[i], 0u);
  }
  EXPECT_EQ(Selected, 0);
}

TEST_F(LayerManagement, IndexRulesAreExact) {
  const int32_t used = layer_create(4, 4);
  ASSERT_EQ(used, 1);
  // Index 1 is in use, so the list holds the base, free slots and values outside the table. The
  // base refuses each of these changes yet can be selected, hence the exception for 0.
  for (int32_t index : {-1, 0, 2, 63, 64, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(layer_destroy(index), -1) << index;
    EXPECT_EQ(layer_position(index, 1, 1), -1) << index;
    EXPECT_EQ(layer_opacity(index, 10), -1) << index;
    EXPECT_EQ(layer_visible(index, 0), -1) << index;
    EXPECT_EQ(layer_z(index, 3), -1) << index;
    if (index != 0) {
      EXPECT_EQ(layer_select(index), -1) << index;
    }
  }
  EXPECT_EQ(layer_select(0), 0);
  const layer_record& base = Layers[0];
  EXPECT_EQ(base.opacity, 255u);
  EXPECT_EQ(base.visible, 1u);
  EXPECT_EQ(base.x | base.y | base.z, 0);
}

TEST_F(LayerManagement, SettersStoreWhatTheyAccept) {
  const int32_t layer = layer_create(4, 4);
  EXPECT_EQ(layer_position(layer, INT32_MIN, INT32_MAX), 0);
  // Too large an opacity is refused, not clamped, and the earlier 255 stays.
  EXPECT_EQ(layer_opacity(layer, 256), -1);
  EXPECT_EQ(layer_opacity(layer, UINT32_MAX), -1);
  EXPECT_EQ(Layers[layer].opacity, 255u);
  EXPECT_EQ(layer_opacity(layer, 0), 0);
  // The value is reduced to a flag: -7 is accepted but must read back as 1.
  EXPECT_EQ(layer_visible(layer, -7), 0);
  EXPECT_EQ(layer_z(layer, INT32_MIN), 0);
  const layer_record& record = Layers[layer];
  EXPECT_EQ(record.x, INT32_MIN);
  EXPECT_EQ(record.y, INT32_MAX);
  EXPECT_EQ(record.opacity, 0u);
  EXPECT_EQ(record.visible, 1u);
  EXPECT_EQ(record.z, INT32_MIN);
  EXPECT_EQ(layer_visible(layer, 0), 0);
  EXPECT_EQ(record.visible, 0u);
}

TEST_F(LayerManagement, DestroyingTheSelectedLayerFallsBackToTheBase) {
  const int32_t layer = layer_create(4, 4);
  ASSERT_EQ(layer_select(layer), 0);
  EXPECT_EQ(layer_destroy(layer), 0);
  EXPECT_EQ(Selected, 0);
  EXPECT_EQ(Layers[layer].pixels, nullptr);
  EXPECT_EQ(layer_destroy(layer), -1);
  // Drawing must now reach the base instead of the freed pixels: row 2, column 2 is element 2 *
  // 960 + 2 = 1922.
  gfx_color(0xFF00FF00);
  gfx_pixel(2, 2);
  EXPECT_EQ(Layers[0].pixels[2 * 960 + 2], 0xFF00FF00u);
}

}  // namespace
}  // namespace qorven::fb
