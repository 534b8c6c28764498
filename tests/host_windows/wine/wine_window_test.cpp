// qorven.dll's window under Wine on a private X server, driven from outside
// as a user would: real X input, the window's close button, captures of what
// X shows, and the message box of a failed graphical program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "picture_file.h"
#include "sdl_test_support.h"
#include "showcase_run.h"
#include "wine_session.h"
#include "x_server.h"

namespace qorven::test {
namespace {

using tavix::showcase::test::kWindowHeight;
using tavix::showcase::test::kWindowWidth;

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
  qorven::test::wait_until([&] {
    origin = origin_of_window(session);
    return origin.visible;
  });
  return origin;
}

// The client area's pixels as X shows them, 0x00RRGGBB.
std::vector<uint32_t> client_pixels(const client_origin& at) {
  const std::string geometry = std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight) +
                               "+" + std::to_string(at.x) + "+" + std::to_string(at.y);
  const std::string rgb = qorven::test::command_output("import -window root -crop " + geometry +
                                                       " -depth 8 rgb:- 2>/dev/null");
  std::vector<uint32_t> pixels(rgb.size() / 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const auto byte = [&](size_t k) { return uint32_t{static_cast<uint8_t>(rgb[3 * i + k])}; };
    pixels[i] = byte(0) << 16 | byte(1) << 8 | byte(2);
  }
  return pixels;
}

std::string x_window() {
  return qorven::test::command_output(std::string("timeout 20 xdotool search --sync --name ") +
                                      kTitlePattern + " 2>/dev/null | head -n 1 | tr -d '\\n'");
}

void xdotool(const std::string& arguments) {
  ASSERT_EQ(qorven::test::run_command("xdotool " + arguments), 0) << arguments;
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

  // Starts a packed program of the tree, the pointer outside the window so
  // that it sends nothing until a test moves it.
  void launch(const char* program, std::vector<std::string> arguments = {}) {
    const std::string installed = session_.install(tree_path(program));
    ASSERT_FALSE(installed.empty()) << program;
    arguments.insert(arguments.begin(), installed);
    xdotool("mousemove 1023 767");
    run_.emplace(session_, arguments);
  }

  // Launches it and waits until it has said `first_line` after its first
  // frame and its window shows, then gives the window the keyboard.
  void start(const char* program, std::vector<std::string> arguments = {},
             const std::string& first_line = "ready") {
    ASSERT_NO_FATAL_FAILURE(launch(program, std::move(arguments)));
    ASSERT_TRUE(run_->wait_for_line(first_line));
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

size_t first_difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i])
    ++i;
  return i;
}

constexpr char kShowcaseHelp[] =
    "TAVIX showcase: arrow keys move the ball, mouse buttons change colours, the wheel fades "
    "the panel, typed text appears on it, Enter beeps, Escape quits.";
const std::vector<std::string> kLongRun = {"--frames", "100000"};

// Waits until `capture` shows the showcase's first frame, then taps the keys
// one after the other, each once the picture has changed since the tap
// before it: every tap here moves the ball, and a changed picture means the
// tap's poll has passed, so no two taps share a poll. Each tap's press and
// release come together, so each moves the ball once. The last picture.
std::vector<uint32_t> picture_after(const std::vector<std::string>& taps,
                                    const std::function<std::vector<uint32_t>()>& capture) {
  const std::vector<uint32_t> first_frame = tavix::showcase::test::read_picture(SHOWCASE_PICTURE);
  std::vector<uint32_t> picture;
  EXPECT_TRUE(qorven::test::wait_until([&] { return (picture = capture()) == first_frame; }));
  for (const std::string& key : taps) {
    const std::vector<uint32_t> before = picture;
    EXPECT_TRUE(qorven::test::tap_key(key.c_str())) << key;
    EXPECT_TRUE(qorven::test::wait_until([&] { return (picture = capture()) != before; })) << key;
  }
  return picture;
}

// The same application file under the Linux host on this X server.
std::vector<uint32_t> linux_showcase_picture(const std::vector<std::string>& taps) {
  tavix::showcase::test::ShowcaseRun run(kLongRun);
  if (!run.wait_until_shown())
    return {};
  const std::string window = qorven::test::find_runtime_window();
  EXPECT_EQ(qorven::test::run_command("xdotool windowfocus --sync " + window), 0);
  std::vector<uint32_t> picture =
      picture_after(taps, [&] { return qorven::test::window_pixels(window); });
  EXPECT_EQ(qorven::test::run_command("xdotool key Escape"), 0);
  EXPECT_EQ(run.wait_for_exit(), 0);
  return picture;
}

void expect_same_picture(const std::vector<uint32_t>& shown,
                         const std::vector<uint32_t>& expected) {
  ASSERT_EQ(expected.size(), size_t{kWindowWidth * kWindowHeight});
  const size_t i = first_difference(shown, expected);
  EXPECT_EQ(shown, expected) << "first difference at x " << i % kWindowWidth << ", y "
                             << i / kWindowWidth;
}

// Both hosts compose with the same code and present it unchanged: the very
// file the Linux tree built shows the committed picture.
TEST_F(WineWindow, ShowcaseShowsTheCommittedPicture) {
  const std::vector<uint32_t> expected = tavix::showcase::test::read_picture(SHOWCASE_PICTURE);
  ASSERT_NO_FATAL_FAILURE(start("TAVIX_SHOWCASE", kLongRun, kShowcaseHelp));
  expect_same_picture(picture_after({}, [&] { return client_pixels(origin_); }), expected);
  xdotool("key Escape");
  EXPECT_EQ(run_->wait_for_exit(), 0);
}

// Real key presses move the ball as far as under the Linux host.
TEST_F(WineWindow, ShowcaseBallFollowsTheKeysAsOnLinux) {
  const std::vector<std::string> taps = {"Right", "Right", "Right", "Up"};
  const std::vector<uint32_t> expected = linux_showcase_picture(taps);
  ASSERT_NO_FATAL_FAILURE(start("TAVIX_SHOWCASE", kLongRun, kShowcaseHelp));
  expect_same_picture(picture_after(taps, [&] { return client_pixels(origin_); }), expected);
  xdotool("key Escape");
  EXPECT_EQ(run_->wait_for_exit(), 0);
}

// The frames a sound device received (raw interleaved 16-bit stereo), or,
// with `sounding`, only those that are not silence.
std::vector<uint32_t> capture_frames(const std::string& file, bool sounding) {
  std::vector<uint32_t> frames;
  const std::vector<int16_t> samples = qorven::test::read_samples(file);
  for (size_t i = 0; i + 1 < samples.size(); i += 2) {
    const uint32_t frame =
        uint32_t{static_cast<uint16_t>(samples[i])} << 16 | static_cast<uint16_t>(samples[i + 1]);
    if (!sounding || frame != 0)
      frames.push_back(frame);
  }
  return frames;
}

// Both devices play silence while nothing is queued: a beep is over once
// 200 ms of it follow the last sound.
bool beep_over(const std::string& capture) {
  const std::vector<uint32_t> frames = capture_frames(capture, false);
  const auto last = std::find_if(frames.rbegin(), frames.rend(), [](uint32_t f) { return f != 0; });
  return last != frames.rend() && last - frames.rbegin() >= 9600;
}

// Enter under the Linux host, with SDL's disk driver taking the sound.
std::vector<uint32_t> linux_showcase_beep(const std::string& capture) {
  tavix::showcase::test::ShowcaseRun run(kLongRun,
                                         {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + capture});
  if (!run.wait_until_shown())
    return {};
  const std::string window = qorven::test::find_runtime_window();
  EXPECT_EQ(qorven::test::run_command("xdotool windowfocus --sync " + window), 0);
  EXPECT_EQ(qorven::test::run_command("xdotool key Return"), 0);
  EXPECT_TRUE(qorven::test::wait_until([&] { return beep_over(capture); }));
  EXPECT_EQ(qorven::test::run_command("xdotool key Escape"), 0);
  EXPECT_EQ(run.wait_for_exit(), 0);
  return capture_frames(capture, true);
}

// Sets a variable for the programs a test starts, and puts it back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Enter beeps: the frames the showcase wrote reach the sound device exactly
// as under the Linux host (ALSA's file output beneath Wine's audio engine).
TEST_F(WineWindow, ShowcaseBeepPlaysTheSameFramesAsOnLinux) {
  const std::filesystem::path scratch = qorven::test::scratch_dir();
  ASSERT_FALSE(scratch.empty());
  const std::vector<uint32_t> expected = linux_showcase_beep(scratch / "linux.raw");
  // A beep is 6000 frames, a few of them silent.
  ASSERT_GT(expected.size(), 5000u) << "the Linux run played no whole beep";

  const std::string capture = scratch / "wine.raw";
  std::ofstream(scratch / "asound.conf") << "pcm.!default { type file; slave { pcm { type null } } "
                                         << "file \"" << capture << "\"; format \"raw\" }\n";
  {
    ScopedVariable sound("ALSA_CONFIG_PATH", scratch / "asound.conf");
    ASSERT_NO_FATAL_FAILURE(start("TAVIX_SHOWCASE", kLongRun, kShowcaseHelp));
  }
  xdotool("key Return");
  EXPECT_TRUE(qorven::test::wait_until([&] { return beep_over(capture); }));
  xdotool("key Escape");
  EXPECT_EQ(run_->wait_for_exit(), 0);
  EXPECT_EQ(capture_frames(capture, true), expected);
  std::filesystem::remove_all(scratch);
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
  // The press's character and three repeats; Xvfb repeats every 50 ms after
  // 300 ms for as long as the key is held.
  for (int chars = 0; chars < 4; ++chars)
    ASSERT_TRUE(run_->wait_for_line("char 97")) << "after " << chars << " characters";
  xdotool("keyup a");
  ASSERT_TRUE(run_->wait_for_line("release 4"));
  const std::vector<std::string> seen(run_->lines().begin() + first, run_->lines().end());
  EXPECT_EQ(count_of(seen, "press 4"), 1);
}

std::string pointer_line(int x, int y, int dx, int dy) {
  return "pointer " + std::to_string(x) + " " + std::to_string(y) + " moved " + std::to_string(dx) +
         " " + std::to_string(dy);
}

TEST_F(WineWindow, PointerDragWheelAndFocusLoss) {
  ASSERT_NO_FATAL_FAILURE(start("TAVIX_PROBE_CONSOLE"));
  const auto move_to = [&](int x, int y) {
    xdotool("mousemove " + std::to_string(origin_.x + x) + " " + std::to_string(origin_.y + y));
  };
  move_to(100, 100);
  EXPECT_TRUE(run_->wait_for_line(pointer_line(100, 100, 0, 0)))
      << "the first message moves nothing";
  move_to(130, 90);
  EXPECT_TRUE(run_->wait_for_line(pointer_line(130, 90, 30, -10)));
  // A drag keeps the mouse: positions beyond the window and negative ones.
  xdotool("mousedown 1");
  EXPECT_TRUE(run_->wait_for_line("buttons 1 pressed 1 released 0 at 130 90"));
  xdotool("mousemove 1023 767");
  const int right = 1023 - origin_.x, bottom = 767 - origin_.y;
  EXPECT_TRUE(run_->wait_for_line(pointer_line(right, bottom, right - 130, bottom - 90)));
  xdotool("mousemove 0 0");
  EXPECT_TRUE(run_->wait_for_line(
      pointer_line(-origin_.x, -origin_.y, -origin_.x - right, -origin_.y - bottom)));
  xdotool("mouseup 1");
  EXPECT_TRUE(run_->wait_for_line("buttons 0 pressed 0 released 1 at " +
                                  std::to_string(-origin_.x) + " " + std::to_string(-origin_.y)));
  move_to(200, 200);
  xdotool("click 4");
  EXPECT_TRUE(run_->wait_for_line("wheel 1"));
  xdotool("click 5");
  EXPECT_TRUE(run_->wait_for_line("wheel -1"));
  // The focus goes while Shift is held; the release goes elsewhere.
  xdotool("keydown Shift_L");
  EXPECT_TRUE(run_->wait_for_line("press 225"));
  const std::string root =
      qorven::test::command_output("xwininfo -root | awk '/Window id/ {print $4}' | tr -d '\\n'");
  xdotool("windowfocus --sync " + root);
  EXPECT_TRUE(run_->wait_for_line("release 225"));
  xdotool("keyup Shift_L");
  // Without a window manager, Wine gives an unmanaged window the focus back
  // when it is clicked.
  move_to(300, 300);
  EXPECT_TRUE(run_->wait_for_line(pointer_line(300, 300, 0, 0)))
      << "the first position after the focus went moved nothing";
  xdotool("click 1");
  move_to(310, 300);
  EXPECT_TRUE(run_->wait_for_line(pointer_line(310, 300, 10, 0)));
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
  ASSERT_NO_FATAL_FAILURE(launch("TAVIX_PROBE_GUI"));
  origin_ = wait_until_visible(session_);
  ASSERT_TRUE(origin_.visible);
  // Shown, the window may not be painted yet.
  std::vector<uint32_t> splash;
  qorven::test::wait_until([&] {
    splash = client_pixels(origin_);
    return splash.size() == size_t{kWindowWidth * kWindowHeight} &&
           pixel_at(splash, 10, 10) == kSplashPoints[0].rgb;
  });
  ASSERT_EQ(splash.size(), size_t{kWindowWidth * kWindowHeight});
  for (const splash_point& point : kSplashPoints) {
    EXPECT_EQ(pixel_at(splash, point.x, point.y), point.rgb) << point.what;
  }
  EXPECT_TRUE(ring_at(splash, 480, 72, 0x6676B1)) << "middle ring";
  EXPECT_TRUE(ring_at(splash, 480, 89, 0xE8EDFF)) << "inner ring";
  // Not closed: the screen ends by itself after about three seconds, then
  // the program runs.
  ASSERT_TRUE(run_->wait_for_line("ready"));
  qorven::test::wait_until([&] { return pixel_at(client_pixels(origin_), 10, 10) == 0x204060; });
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
  ASSERT_NO_FATAL_FAILURE(launch("TAVIX_PROBE_GUI"));
  origin_ = wait_until_visible(session_);
  ASSERT_TRUE(origin_.visible);
  window_ = x_window();
  ASSERT_TRUE(qorven::test::send_close_request(window_));
  ASSERT_TRUE(run_->wait_for_line("ready"));
  // A poll reports its keys before the pointer, and Escape ends the probe:
  // once the pointer is reported, an Escape left by the first close would
  // have shown. Then the close button is the application's Escape.
  xdotool("mousemove " + std::to_string(origin_.x + 50) + " " + std::to_string(origin_.y + 50));
  EXPECT_TRUE(run_->wait_for_line(pointer_line(50, 50, 0, 0)));
  EXPECT_EQ(count_of(run_->lines(), "press 41"), 0);
  ASSERT_TRUE(qorven::test::send_close_request(window_));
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
    const finished_program helper = run_to_end(
        session_, {tree_path("TAVIX_WINDOW_HELPER"), "detached",
                   windows_path(session_.install(tree_path(c.program))), "--exit", c.exit_code});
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

// The start-up of every application asks for graphics, which a host
// without a window does not offer.
TEST_F(WineWithoutDisplay, EveryProgramIsRefusedForWantOfGraphics) {
  const finished_program probe =
      run_to_end(session_, {session_.install(tree_path("TAVIX_PROBE_CONSOLE"))});
  EXPECT_EQ(probe.exit_code, 1);
  ASSERT_EQ(probe.lines.size(), 4u) << testing::PrintToString(probe.lines);
  unsigned long code = 0;
  EXPECT_EQ(std::sscanf(probe.lines[0].c_str(),
                        "TAVIX Windows: graphics initialization failed (Win32 %lu).", &code),
            1);
  EXPECT_EQ(probe.lines[0],
            "TAVIX Windows: graphics initialization failed (Win32 " + std::to_string(code) + ").");
  const std::vector<std::string> refusal(probe.lines.begin() + 1, probe.lines.end());
  EXPECT_EQ(refusal, (std::vector<std::string>{
                         "TAVIX Windows: runtime negotiation failed.",
                         "TAVIX Windows: required runtime 1.0, requirement size 32, API 19 / "
                         "1528 bytes, services 0x6f;",
                         "available runtime 1.0, requirement size 32, API 23 / 1576 bytes, "
                         "services 0x27d."}));
}

}  // namespace
}  // namespace qorven::test
