// qorven.dll's window under Wine on a private X server, driven from outside
// as a user would: real X input, the window's close button, captures of what
// X shows, and the message box of a failed graphical program.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "picture_file.h"
#include "sdl_test_support.h"
#include "wine_session.h"
#include "x_server.h"

namespace wine_test {
namespace {

using showcase_test::kWindowHeight;
using showcase_test::kWindowWidth;

constexpr char kTitlePattern[] = "'^TAVIX$'";

struct client_origin {
  int x = -1;
  int y = -1;
  bool visible = false;
};

// Where the window's client area is on the screen, as the system says.
client_origin origin_of_window(const WineSession& session) {
  const finished_program helper = run_to_end(session, {tree_path("TAVIX_WINDOW_HELPER"), "origin"});
  client_origin origin;
  int visible = 0;
  if (helper.exit_code == 0 && helper.lines.size() == 1 &&
      std::sscanf(helper.lines[0].c_str(), "%d %d visible %d", &origin.x, &origin.y, &visible) ==
          3) {
    origin.visible = visible != 0;
  }
  return origin;
}

// Waits until the window is shown; its client origin then.
client_origin wait_until_visible(const WineSession& session) {
  client_origin origin;
  sdl_test::wait_until([&] {
    origin = origin_of_window(session);
    return origin.visible;
  });
  return origin;
}

// The client area's pixels as X shows them, 0x00RRGGBB.
std::vector<uint32_t> client_pixels(const client_origin& at) {
  const std::string geometry = std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight) +
                               "+" + std::to_string(at.x) + "+" + std::to_string(at.y);
  const std::string rgb = sdl_test::command_output("import -window root -crop " + geometry +
                                                   " -depth 8 rgb:- 2>/dev/null");
  std::vector<uint32_t> pixels(rgb.size() / 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const auto byte = [&](size_t k) { return uint32_t{static_cast<uint8_t>(rgb[3 * i + k])}; };
    pixels[i] = byte(0) << 16 | byte(1) << 8 | byte(2);
  }
  return pixels;
}

std::string x_window() {
  return sdl_test::command_output(std::string("timeout 20 xdotool search --sync --name ") +
                                  kTitlePattern + " 2>/dev/null | head -n 1 | tr -d '\\n'");
}

void xdotool(const std::string& arguments) {
  ASSERT_EQ(sdl_test::run_command("xdotool " + arguments), 0) << arguments;
}

// Reads lines until every expected one has come, in any order: edges of
// one poll are reported by code, and one X event may span two polls.
bool saw_all(WineProgram& program, std::vector<std::string> expected) {
  const size_t first = program.lines().size();
  const auto all_seen = [&] {
    for (size_t i = first; i < program.lines().size(); ++i)
      std::erase(expected, program.lines()[i]);
    return expected.empty();
  };
  while (!all_seen()) {
    if (!program.wait_for_line(expected.front()))
      return false;
  }
  return true;
}

int count_of(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

uint32_t pixel_at(const std::vector<uint32_t>& pixels, int x, int y) {
  return pixels.at(static_cast<size_t>(y) * kWindowWidth + x);
}

class WineWindow : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session_.ready()); }

  // Starts a packed program and waits until it has shown its first frame.
  void start(const char* program, std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), tree_path(program));
    // Outside the window the pointer sends it nothing until a test moves it.
    xdotool("mousemove 1023 767");
    run_.emplace(session_, arguments);
    ASSERT_TRUE(run_->wait_for_line("ready"));
    origin_ = wait_until_visible(session_);
    ASSERT_TRUE(origin_.visible);
    window_ = x_window();
    ASSERT_FALSE(window_.empty());
    xdotool("windowfocus --sync " + window_);
  }

  WineSession session_;
  std::optional<WineProgram> run_;
  client_origin origin_;
  std::string window_;
};

// A Google Test program's run passed, and ran at least one case.
void expect_suite_passed(const finished_program& tests) {
  EXPECT_EQ(tests.exit_code, 0);
  int passed = 0;
  for (const std::string& line : tests.lines)
    std::sscanf(line.c_str(), "[  PASSED  ] %d", &passed);
  EXPECT_GT(passed, 0) << testing::PrintToString(tests.lines);
}

struct key_case {
  const char* keys;  // xdotool's names
  std::vector<std::string> lines;
};

const key_case kRealKeys[] = {
    {"Return", {"press 40", "release 40", "char 13"}},
    {"KP_Enter", {"press 88", "release 88", "char 13"}},
    {"Control_L", {"press 224", "release 224"}},
    // xdotool presses the left Control with the right one.
    {"Control_R", {"press 228", "release 228"}},
    {"BackSpace", {"press 42", "release 42", "char 8"}},
    {"Tab", {"press 43", "char 9"}},
    {"ctrl+c", {"press 6", "char 3"}},
    {"Print", {"press 70", "release 70"}},
    {"Pause", {"press 72", "release 72"}},
    {"KP_Divide", {"press 84", "char 47"}},
    {"Left", {"press 80", "release 80"}},
    {"Super_L", {"press 227", "release 227"}},
    {"Menu", {"press 101", "release 101"}},
    // Consumed as keys: the window stays and sees both.
    {"alt+F4", {"press 226", "press 61", "release 61", "release 226"}},
};

TEST_F(WineWindow, RealKeysArriveAsUsageCodesAndCharacters) {
  ASSERT_NO_FATAL_FAILURE(start("TAVIX_PROBE_CONSOLE"));
  for (const key_case& key : kRealKeys) {
    SCOPED_TRACE(key.keys);
    xdotool(std::string("key ") + key.keys);
    EXPECT_TRUE(saw_all(*run_, key.lines));
  }
  EXPECT_TRUE(origin_of_window(session_).visible) << "Alt+F4 left the window open";
  xdotool("key Escape");
  EXPECT_EQ(run_->wait_for_exit(), 0);
}

TEST_F(WineWindow, AutoRepeatGivesOnePressAndACharacterPerRepeat) {
  ASSERT_NO_FATAL_FAILURE(start("TAVIX_PROBE_CONSOLE"));
  const size_t first = run_->lines().size();
  xdotool("keydown a");
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  xdotool("keyup a");
  ASSERT_TRUE(run_->wait_for_line("release 4"));
  const std::vector<std::string> seen(run_->lines().begin() + first, run_->lines().end());
  EXPECT_EQ(count_of(seen, "press 4"), 1);
  EXPECT_GE(count_of(seen, "char 97"), 3) << "Xvfb repeats every 50 ms after 300 ms";
}

TEST_F(WineWindow, PointerDragWheelAndFocusLoss) {
  ASSERT_NO_FATAL_FAILURE(start("TAVIX_PROBE_CONSOLE"));
  const auto move_to = [&](int x, int y) {
    xdotool("mousemove " + std::to_string(origin_.x + x) + " " + std::to_string(origin_.y + y));
  };
  move_to(100, 100);
  move_to(130, 90);
  EXPECT_TRUE(run_->wait_for_line("motion 30 -10 at 130 90"));
  EXPECT_EQ(count_of(run_->lines(), "motion 0 0 at 100 100"), 0);
  // A drag keeps the mouse: positions beyond the window and negative ones.
  xdotool("mousedown 1");
  EXPECT_TRUE(run_->wait_for_line("buttons 1 pressed 1 released 0 at 130 90"));
  xdotool("mousemove 1023 767");
  const int right = 1023 - origin_.x, bottom = 767 - origin_.y;
  EXPECT_TRUE(run_->wait_for_line("motion " + std::to_string(right - 130) + " " +
                                  std::to_string(bottom - 90) + " at " + std::to_string(right) +
                                  " " + std::to_string(bottom)));
  xdotool("mousemove 0 0");
  EXPECT_TRUE(run_->wait_for_line("motion " + std::to_string(-right - origin_.x) + " " +
                                  std::to_string(-bottom - origin_.y) + " at " +
                                  std::to_string(-origin_.x) + " " + std::to_string(-origin_.y)));
  xdotool("mouseup 1");
  EXPECT_TRUE(saw_all(*run_, {"buttons 0 pressed 0 released 1 at " + std::to_string(-origin_.x) +
                              " " + std::to_string(-origin_.y)}));
  move_to(200, 200);
  xdotool("click 4");
  EXPECT_TRUE(run_->wait_for_line("wheel 1"));
  xdotool("click 5");
  EXPECT_TRUE(run_->wait_for_line("wheel -1"));
  // The focus goes while Shift is held; the release goes elsewhere.
  xdotool("keydown Shift_L");
  EXPECT_TRUE(run_->wait_for_line("press 225"));
  const std::string root =
      sdl_test::command_output("xwininfo -root | awk '/Window id/ {print $4}' | tr -d '\\n'");
  xdotool("windowfocus --sync " + root);
  EXPECT_TRUE(run_->wait_for_line("release 225"));
  xdotool("keyup Shift_L");
  xdotool("windowfocus --sync " + window_);
  move_to(300, 300);
  move_to(310, 300);
  EXPECT_TRUE(run_->wait_for_line("motion 10 0 at 310 300"));
  EXPECT_EQ(count_of(run_->lines(), "motion 100 100 at 300 300"), 0)
      << "the first position after the focus came back moved nothing";
  xdotool("key Escape");
  EXPECT_EQ(run_->wait_for_exit(), 0);
}

// COLORREF values as X shows them, 0x00RRGGBB, at points inside each circle
// and outside the ones drawn over it.
struct splash_point {
  const char* what;
  int x;
  int y;
  uint32_t rgb;
};

const splash_point kSplashPoints[] = {
    {"background", 10, 10, 0x111522},   {"background below the text", 480, 600, 0x111522},
    {"outer disc", 480, 62, 0xAFC1E6},  {"inner dark disc", 480, 110, 0x171B2B},
    {"centre dot", 480, 120, 0x62E7EA}, {"small disc", 511, 74, 0xFF9A91},
};

// The rings are 2-pixel outlines; their rows may differ by one between
// rasterisers, so a ring's colour is looked for on a short vertical run.
bool ring_at(const std::vector<uint32_t>& pixels, int x, int top, uint32_t rgb) {
  for (int y = top - 2; y <= top + 2; ++y) {
    if (pixel_at(pixels, x, y) == rgb)
      return true;
  }
  return false;
}

TEST_F(WineWindow, GraphicalProgramShowsTheStartScreenThenItsOwnFrames) {
  xdotool("mousemove 1023 767");
  run_.emplace(session_, std::vector<std::string>{tree_path("TAVIX_PROBE_GUI")});
  origin_ = wait_until_visible(session_);
  ASSERT_TRUE(origin_.visible);
  const std::vector<uint32_t> splash = client_pixels(origin_);
  ASSERT_EQ(splash.size(), size_t{kWindowWidth * kWindowHeight});
  for (const splash_point& point : kSplashPoints) {
    EXPECT_EQ(pixel_at(splash, point.x, point.y), point.rgb) << point.what;
  }
  EXPECT_TRUE(ring_at(splash, 480, 72, 0x6676B1)) << "middle ring";
  EXPECT_TRUE(ring_at(splash, 480, 89, 0xE8EDFF)) << "inner ring";
  // Not closed: the screen ends by itself, then the program runs.
  ASSERT_TRUE(run_->wait_for_line("ready"));
  sdl_test::wait_until([&] { return pixel_at(client_pixels(origin_), 10, 10) == 0x204060; });
  EXPECT_EQ(pixel_at(client_pixels(origin_), 480, 120), 0x204060u);
}

TEST_F(WineWindow, ConsoleProgramShowsNoStartScreen) {
  ASSERT_NO_FATAL_FAILURE(start("TAVIX_PROBE_CONSOLE"));
  const std::vector<uint32_t> shown = client_pixels(origin_);
  for (const splash_point& point : kSplashPoints) {
    EXPECT_EQ(pixel_at(shown, point.x, point.y), 0x204060u) << point.what;
  }
}

TEST_F(WineWindow, CloseButtonEndsTheStartScreenWithoutEscapeThenGivesEscape) {
  xdotool("mousemove 1023 767");
  run_.emplace(session_, std::vector<std::string>{tree_path("TAVIX_PROBE_GUI")});
  ASSERT_TRUE(wait_until_visible(session_).visible);
  window_ = x_window();
  ASSERT_TRUE(sdl_test::send_close_request(window_));
  ASSERT_TRUE(run_->wait_for_line("ready"));
  // Some polls pass; then the close button is the application's Escape.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(count_of(run_->lines(), "press 41"), 0);
  ASSERT_TRUE(sdl_test::send_close_request(window_));
  EXPECT_EQ(run_->wait_for_exit(), 0);
  EXPECT_EQ(count_of(run_->lines(), "press 41"), 1);
  EXPECT_EQ(count_of(run_->lines(), "release 41"), 1);
}

TEST_F(WineWindow, FailedGraphicalProgramWithoutOutputShowsTheMessageBox) {
  const struct {
    const char* program;
    const char* exit_code;
    std::vector<std::string> lines;
  } cases[] = {
      {"TAVIX_PROBE_GUI",
       "3",
       {"box TAVIX runtime: The program failed. Run it from a terminal to see diagnostic "
        "output.",
        "exit 3"}},
      {"TAVIX_PROBE_GUI", "0", {"no box", "exit 0"}},
      {"TAVIX_PROBE_CONSOLE", "3", {"no box", "exit 3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " --exit " + c.exit_code);
    const finished_program helper =
        run_to_end(session_, {tree_path("TAVIX_WINDOW_HELPER"), "detached", tree_path(c.program),
                              "--exit", c.exit_code});
    EXPECT_EQ(helper.lines, c.lines);
    EXPECT_EQ(helper.exit_code, 0);
  }
}

TEST_F(WineWindow, TheWindowLayerInsideAProcessWithADisplay) {
  const finished_program tests =
      run_to_end(session_, {tree_path("TAVIX_WINDOW_LAYER_TESTS"), "--gtest_filter=WithWindow.*"});
  expect_suite_passed(tests);
}

class WineWithoutDisplay : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session_.ready()); }
  WineSession session_{WineSession::display::none};
};

TEST_F(WineWithoutDisplay, TheWindowLayerGoesOnWithoutAWindow) {
  const finished_program tests = run_to_end(
      session_, {tree_path("TAVIX_WINDOW_LAYER_TESTS"), "--gtest_filter=WithoutWindow.*"});
  expect_suite_passed(tests);
}

}  // namespace
}  // namespace wine_test
