// The showcase in a real window: its picture is the committed one, and the
// keyboard and the window's close button reach it.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "picture_file.h"
#include "sdl_test_support.h"
#include "showcase_run.h"
#include "x_server.h"

namespace {

using tavix::showcase::test::kWindowHeight;
using tavix::showcase::test::kWindowWidth;
using tavix::showcase::test::ShowcaseRun;

// Long enough to outlast any test step; the tests end the showcase sooner.
const std::vector<std::string> kLongRun = {"--frames", "100000"};

void xdotool(const std::string& arguments) {
  ASSERT_EQ(qorven::test::run_command("xdotool " + arguments), 0) << arguments;
}

// Where the ball starts, how large it is and how far one tap moves it.
constexpr int kBallTop = 318;
constexpr int kBallSize = 72;
constexpr int kBallStep = 6;
constexpr uint32_t kWhite = 0xFFFFFF;

// The ball's opaque white ring is the only pure white in the rows it covers:
// the positions of those pixels, one row after the other.
std::vector<std::pair<int, int>> ring_pixels(const std::vector<uint32_t>& picture) {
  std::vector<std::pair<int, int>> ring;
  for (int y = kBallTop; y < kBallTop + kBallSize; ++y) {
    for (int x = 0; x < kWindowWidth; ++x) {
      if ((picture[size_t(y) * kWindowWidth + x] & kWhite) == kWhite)
        ring.emplace_back(x, y);
    }
  }
  return ring;
}

size_t first_difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i])
    ++i;
  return i;
}

class Showcase : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x_.running()); }

  // Starts the showcase and waits until its window shows the first frame.
  void start(const std::vector<std::string>& arguments) {
    run_.emplace(arguments);
    ASSERT_TRUE(run_->wait_until_shown());
    window_ = qorven::test::find_runtime_window();
    ASSERT_FALSE(window_.empty());
  }

  qorven::test::PrivateXServer x_;
  std::optional<ShowcaseRun> run_;
  std::string window_;
};

TEST_F(Showcase, ShowsTheCommittedPicture) {
  const std::vector<uint32_t> expected = tavix::showcase::test::read_picture(SHOWCASE_PICTURE);
  ASSERT_EQ(expected.size(), size_t{kWindowWidth * kWindowHeight}) << SHOWCASE_PICTURE;
  ASSERT_NO_FATAL_FAILURE(start(kLongRun));
  const std::vector<uint32_t> shown = qorven::test::window_pixels(window_);
  const size_t i = first_difference(shown, expected);
  EXPECT_EQ(shown, expected) << "first difference at x " << i % kWindowWidth << ", y "
                             << i / kWindowWidth
                             << "; rebuild docs/showcase.png with the target "
                                "update-showcase-screenshot if the change is intended";
  xdotool("key Escape");
  EXPECT_EQ(run_->wait_for_exit(), 0);
}

TEST_F(Showcase, EndsAfterItsFrames) {
  ShowcaseRun run({"--frames", "3"});
  EXPECT_EQ(run.wait_for_exit(), 0);
}

// One tap, press and release sent together, moves the ball one step.
TEST_F(Showcase, ArrowKeyMovesTheBallOneStepAndEscapeEndsIt) {
  ASSERT_NO_FATAL_FAILURE(start(kLongRun));
  const std::vector<uint32_t> first = qorven::test::window_pixels(window_);
  ASSERT_TRUE(qorven::test::tap_key("Right"));
  std::vector<uint32_t> moved;
  EXPECT_TRUE(qorven::test::wait_until(
      [&] { return (moved = qorven::test::window_pixels(window_)) != first; }));
  std::vector<std::pair<int, int>> expected = ring_pixels(first);
  ASSERT_FALSE(expected.empty());
  for (auto& [x, y] : expected)
    x += kBallStep;
  EXPECT_EQ(ring_pixels(moved), expected);
  xdotool("key Escape");
  EXPECT_EQ(run_->wait_for_exit(), 0);
}

TEST_F(Showcase, TheWindowsCloseButtonEndsIt) {
  ASSERT_NO_FATAL_FAILURE(start(kLongRun));
  ASSERT_TRUE(qorven::test::send_close_request(window_));
  EXPECT_EQ(run_->wait_for_exit(), 0);
}

}  // namespace
