// The real window under a private X server: its title and what it shows.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sdl_host.h>
#include "host_common/framebuffer.h"

#include "host_harness.h"
#include "sdl_test_support.h"
#include "x_server.h"

namespace {

using qorven::test::run_in_host;

// The frame the present showed; the present composes into the texture, so
// Display gets it from a composition of its own.
std::vector<uint32_t> composed_rgb() {
  qorven::fb::compose_layers();
  std::vector<uint32_t> rgb(qorven::fb::Display, qorven::fb::Display + 960 * 640);
  for (uint32_t& p : rgb)
    p &= 0xFFFFFFu;
  return rgb;
}

// The X server shows a presented frame a little later than the present
// returns; read the window back until it matches or the patience runs out.
std::vector<uint32_t> shown_when_equal(const std::string& window,
                                       const std::vector<uint32_t>& expected) {
  std::vector<uint32_t> shown;
  if (!qorven::test::wait_until(
          [&] { return (shown = qorven::test::window_pixels(window)) == expected; })) {
    size_t i = 0;
    while (i < shown.size() && i < expected.size() && shown[i] == expected[i])
      ++i;
    ADD_FAILURE() << "shown " << shown.size() << " pixels, first difference at " << i << ": "
                  << std::hex << (i < shown.size() ? shown[i] : 0) << " instead of "
                  << (i < expected.size() ? expected[i] : 0);
  }
  return shown;
}

void draw_scene(const tavix_api& api) {
  api.gfx_color(0xFF102030);
  api.gfx_clear();
  api.gfx_color(0xFFFFFF00);
  api.gfx_line(0, 0, 959, 639);
  api.gfx_fillcircle(800, 120, 60);
  const int32_t back = api.layer_create(400, 300);
  const int32_t front = api.layer_create(300, 200);
  api.layer_select(back);
  api.gfx_color(0xFFE03020);
  api.gfx_fillrect(0, 0, 400, 300);
  api.layer_position(back, 100, 80);
  api.layer_select(front);
  api.gfx_color(0x8020C040);  // half-transparent pixels on a layer at opacity 160
  api.gfx_fillrect(0, 0, 300, 200);
  api.gfx_color(0xFF2040FF);
  api.gfx_rect(10, 10, 280, 180);
  api.layer_position(front, 350, 250);
  api.layer_opacity(front, 160);
  // Created first, drawn last: z decides.
  api.layer_z(back, 5);
  api.layer_z(front, 1);
}

class X11Window : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.running());
    qorven::test::use_drivers("x11", "dummy");
    if (*GetParam() != 0)
      setenv("SDL_RENDER_DRIVER", GetParam(), 1);
  }
  void TearDown() override { unsetenv("SDL_RENDER_DRIVER"); }
  qorven::test::PrivateXServer x_;
};

TEST_P(X11Window, ShowsTheComposedSceneExactly) {
  EXPECT_EQ(run_in_host([](const tavix_api& api) {
              draw_scene(api);
              api.gfx_present();
              const std::string window = qorven::test::find_runtime_window();
              EXPECT_FALSE(window.empty());
              const std::vector<uint32_t> expected = composed_rgb();
              EXPECT_EQ(expected[100 * 960 + 400], 0xE03020u) << "the back layer is visible";
              EXPECT_TRUE(shown_when_equal(window, expected) == expected);
              return 0;
            }),
            0);
}

TEST_P(X11Window, PresentBeforeDrawingIsBlack) {
  EXPECT_EQ(run_in_host([](const tavix_api& api) {
              api.gfx_present();
              const std::vector<uint32_t> black(960 * 640, 0);
              EXPECT_TRUE(shown_when_equal(qorven::test::find_runtime_window(), black) == black);
              return 0;
            }),
            0);
}

// Under Xvfb OpenGL is Mesa's software rasteriser, so the host's own choice
// is SDL's software renderer; OpenGL is still there for the asking.
TEST_P(X11Window, TakesTheSoftwareRendererUnlessOneIsNamed) {
  const std::string named = GetParam();
  EXPECT_EQ(run_in_host([&named](const tavix_api& api) {
              api.gfx_present();
              SDL_RendererInfo info{};
              EXPECT_EQ(SDL_GetRendererInfo(qorven::Renderer, &info), 0);
              EXPECT_EQ(info.name, named.empty() ? "software" : named);
              return 0;
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, X11Window, testing::Values("", "software", "opengl"),
                         [](const auto& info) {
                           return std::string(*info.param != 0 ? info.param : "chosen");
                         });

TEST(X11WindowLife, OpensAtTheFirstPresentAndStaysUntilTearDown) {
  qorven::test::PrivateXServer x;
  ASSERT_TRUE(x.running());
  qorven::test::use_drivers("x11", "dummy");
  EXPECT_EQ(run_in_host([](const tavix_api& api) {
              api.gfx_fillrect(0, 0, 10, 10);
              EXPECT_FALSE(qorven::test::runtime_window_exists());
              api.gfx_present();
              EXPECT_FALSE(qorven::test::find_runtime_window().empty());
              return 0;
            }),
            0);
  EXPECT_FALSE(qorven::test::runtime_window_exists());
}

}  // namespace
