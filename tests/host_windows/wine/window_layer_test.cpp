// The window layer inside this process, fed through the system's message
// queue: with a window (the session has a display) and without one (it has
// none, so that the window cannot be created).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "host_common/framebuffer.h"
#include "splash_state.h"
#include "window.h"

namespace {

// Global because record_report is a plain function with no place for a test's state. TearDown
// empties it, so a test reads only its own reports.
std::string Reports;

void record_report(const char* line) {
  Reports += line;
}

int count_set(const uint8_t (&flags)[256]) {
  return static_cast<int>(std::count(std::begin(flags), std::end(flags), 1));
}

// Packs lParam as the system does: repeat count 1, scan code from bit 16, extended flag in bit 24,
// and for a release the previous-state and transition bits 30 and 31. Scan 0x1D, extended and up,
// gives 0xC11D0001.
LPARAM key_lparam(UINT scan, bool extended, bool up) {
  return 1 | LPARAM{scan} << 16 | (extended ? LPARAM{1} << 24 : 0) | (up ? LPARAM{3} << 30 : 0);
}

class WindowLayer : public testing::Test {
 protected:
  void SetUp() override {
    qorven::window_fill_slots(api_);
    // The result is kept rather than asserted, because the suite without a display expects false.
    made_ = qorven::window_setup(record_report);
  }
  void TearDown() override {
    qorven::window_teardown();
    Reports.clear();
  }

  void post(UINT message, WPARAM wparam, LPARAM lparam) {
    // A failed assertion leaves only this helper, not the calling test. Posting merely queues the
    // message; it takes effect in the next input_poll.
    ASSERT_NE(PostMessageW(qorven::Window, message, wparam, lparam), 0) << GetLastError();
  }

  tavix_api api_{};
  bool made_ = false;
};

using WithWindow = WindowLayer;

TEST_F(WithWindow, PostedKeysXdotoolCannotMakeAlone) {
  ASSERT_TRUE(made_) << Reports;
  // Shift and Control arrive with the same virtual key for both sides, so the scan code or the
  // extended flag has to pick the right one.
  const struct {
    const char* name;
    WPARAM vk;
    UINT scan;
    bool extended;
    uint32_t usage;
  } keys[] = {
      {"right Shift", VK_SHIFT, 0x36, false, 229},
      {"right Control", VK_CONTROL, 0x1D, true, 228},
      {"keypad 5 without Num Lock", VK_CLEAR, 0x4C, false, 93},
      {"Num Lock", VK_NUMLOCK, 0x45, true, 83},
      {"Print Screen with Alt held", VK_SNAPSHOT, 0x54, false, 70},
      {"right GUI", VK_RWIN, 0x5C, true, 231},
  };
  for (const auto& key : keys) {
    SCOPED_TRACE(key.name);
    post(WM_KEYDOWN, key.vk, key_lparam(key.scan, key.extended, false));
    post(WM_KEYUP, key.vk, key_lparam(key.scan, key.extended, true));
    api_.input_poll();
    EXPECT_EQ(api_.keys_pressed[key.usage], 1);
    EXPECT_EQ(api_.keys_released[key.usage], 1);
    // Exactly one entry may be set: the right Shift must not also report the left one.
    EXPECT_EQ(count_set(api_.keys_pressed), 1);
  }
}

TEST_F(WithWindow, TypedBackspaceIsQueuedAsCharacter8) {
  ASSERT_TRUE(made_) << Reports;
  // No character message is posted, so the 8 has to arise from the key-down during the poll, and
  // only once.
  post(WM_KEYDOWN, VK_BACK, key_lparam(0x0E, false, false));
  post(WM_KEYUP, VK_BACK, key_lparam(0x0E, false, true));
  api_.input_poll();
  EXPECT_EQ(api_.keys_pressed[42], 1);
  EXPECT_EQ(api_.input_char(), 8);
  EXPECT_EQ(api_.input_char(), -1);
}

TEST_F(WithWindow, QuitAndCloseReadAsEscapeAndTheWindowStays) {
  ASSERT_TRUE(made_) << Reports;
  PostQuitMessage(0);
  api_.input_poll();
  EXPECT_EQ(api_.keys_pressed[41] + api_.keys_released[41], 2);
  post(WM_CLOSE, 0, 0);
  api_.input_poll();
  EXPECT_EQ(api_.keys_pressed[41] + api_.keys_released[41], 2);
  EXPECT_EQ(api_.keys_down[41], 0);
  // The system's default answer to WM_CLOSE destroys the window, so its survival shows that the
  // message was not passed on.
  EXPECT_NE(IsWindow(qorven::Window), 0);
}

TEST_F(WithWindow, WheelNotchesCarryTheirRemainderAcrossPolls) {
  ASSERT_TRUE(made_) << Reports;
  const struct {
    int16_t rotation;
    int32_t notches;
  } steps[] = {{40, 0}, {40, 0}, {40, 1}, {-200, -1}, {-40, -1}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.rotation);
    // The rotation is the signed high word of wParam; the cast to 16 bits keeps a negative sign
    // from spreading upward, so -200 becomes 0xFF380000.
    post(WM_MOUSEWHEEL, WPARAM{static_cast<uint16_t>(step.rotation)} << 16, 0);
    api_.input_poll();
    EXPECT_EQ(api_.mouse_wheel, step.notches);
  }
}

TEST_F(WithWindow, FirstPresentShowsTheWindowAndTheComposedFrame) {
  ASSERT_TRUE(made_) << Reports;
  EXPECT_EQ(IsWindowVisible(qorven::Window), 0) << "hidden until the first frame";
  RECT client{};
  GetClientRect(qorven::Window, &client);
  EXPECT_EQ(client.right, 960);
  EXPECT_EQ(client.bottom, 640);
  EXPECT_EQ(qorven::fb::Layers[0].pixels[0], 0xFFFFFFFFu) << "the base layer starts white";
  api_.gfx_color(0xFF102030u);
  api_.gfx_fillrect(0, 0, 1, 1);
  api_.gfx_present();
  EXPECT_NE(IsWindowVisible(qorven::Window), 0);
  EXPECT_EQ(qorven::fb::Display[0], 0xFF102030u);
  EXPECT_EQ(qorven::fb::Display[1], 0xFFFFFFFFu);
}

using WithoutWindow = WindowLayer;

TEST_F(WithoutWindow, SetUpReportsTheSystemsErrorCodeAndGoesOn) {
  EXPECT_FALSE(made_);
  EXPECT_EQ(qorven::Window, nullptr);
  unsigned long code = 0;
  ASSERT_EQ(std::sscanf(Reports.c_str(),
                        "TAVIX Windows: graphics initialization failed (Win32 %lu)", &code),
            1)
      << Reports;
  EXPECT_NE(code, 0u);
  // sscanf cannot tell whether the text after the number matched, so the whole line is rebuilt and
  // compared.
  EXPECT_EQ(Reports, "TAVIX Windows: graphics initialization failed (Win32 " +
                         std::to_string(code) + ").\n");
}

TEST_F(WithoutWindow, PresentComposesAndPollStillPublishes) {
  api_.gfx_color(0xFF00FF00u);
  api_.gfx_clear();
  api_.gfx_present();
  ASSERT_NE(qorven::fb::Display, nullptr);
  // The last pixel of the 960 by 640 picture: 960 * 640 - 1.
  EXPECT_EQ(qorven::fb::Display[614399], 0xFF00FF00u);
  // The quit message belongs to the thread, not to a window, so it can be polled here as well.
  PostQuitMessage(0);
  api_.input_poll();
  EXPECT_EQ(api_.keys_pressed[41], 1);
  api_.input_poll();
  EXPECT_EQ(api_.keys_pressed[41], 0) << "published edges last one poll";
}

TEST_F(WithoutWindow, NoStartScreen) {
  qorven::splash_screen_run();
  EXPECT_EQ(qorven::window::SplashVisible, 0);
}

}  // namespace
