// The start screen's lines, from the facts they report.
#include <gtest/gtest.h>
#include <tavix/tavix.h>

#include <limits>
#include <string>

#include "splash_text.h"

namespace qorven::window {
namespace {

// Turns a start-screen line into a plain string for comparison, checking it on the way. Units must
// be below 128 for the cast to lose nothing, and a text without a zero runs to the full size and
// fails the termination check.
std::string narrow(const splash_text& text) {
  std::string result;
  for (size_t i = 0; i < text.size() && text[i] != 0; ++i) {
    EXPECT_LT(text[i], 128) << "at " << i;
    result += static_cast<char>(text[i]);
  }
  EXPECT_LT(result.size(), text.size()) << "the text is terminated";
  return result;
}

TEST(SplashText, NamesTheRuntimeItOffers) {
  EXPECT_EQ(narrow(splash_runtime_text()), "Runtime 1.0   |   API 23   |   Graphics 960 x 640");
}

TEST(SplashText, GivesMemoryInWholeMebibytesOrLeavesItOut) {
  // Memory is rounded down: 8 GiB and one byte less than a mebibyte is still 8192, and 0xFFFFF
  // bytes alone give 0. A known 0 is printed, while an unknown amount drops the whole segment with
  // its separator. The last case has the largest values, 2^64 - 1 bytes being 2^44 - 1 MB, and
  // shows that the longest line fits its text.
  const struct {
    splash_machine machine;
    const char* line;
  } cases[] = {
      {{8, uint64_t{8} << 30 | 0xFFFFF},
       "Windows host x64   |   8 logical processors   |   8192 MB memory"},
      {{1, uint64_t{0xFFFFF}}, "Windows host x64   |   1 logical processors   |   0 MB memory"},
      {{4, std::nullopt}, "Windows host x64   |   4 logical processors"},
      {{std::numeric_limits<uint32_t>::max(), std::numeric_limits<uint64_t>::max()},
       "Windows host x64   |   4294967295 logical processors   |   17592186044415 MB memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(narrow(splash_machine_text(c.machine)), c.line);
  }
}

TEST(SplashText, ReportsDevicesAsTheTableDoes) {
  const struct {
    uint32_t keyboard_caps;
    uint32_t mouse_caps;
    uint32_t volume_count;
    uint64_t audio_available;
    // A nonzero capability word reads as "yes" whichever bit is set. The value 1 << 32 has its low
    // half zero, so a cut to 32 bits would turn "available" into "unavailable".
    const char* line;
  } cases[] = {
      {3, 3, 26, 1, "Keyboard: yes   |   Mouse: yes   |   Volumes: 26   |   Audio: available"},
      {0, 0, 0, 0, "Keyboard: no   |   Mouse: no   |   Volumes: 0   |   Audio: unavailable"},
      {1, 0, 2, uint64_t{1} << 32,
       "Keyboard: yes   |   Mouse: no   |   Volumes: 2   |   Audio: available"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    tavix_api api{};
    api.keyboard_caps = c.keyboard_caps;
    api.mouse_caps = c.mouse_caps;
    api.volume_count = c.volume_count;
    api.audio_available = c.audio_available;
    EXPECT_EQ(narrow(splash_devices_text(api)), c.line);
  }
}

// Only the keyboard is set in a zeroed table, so the other devices show their absent forms. The
// fixed lines and the computed ones must appear in this order.
TEST(SplashText, SixLinesInOrder) {
  tavix_api api{};
  api.keyboard_caps = 3;
  const auto lines = splash_lines(api, {2, std::nullopt});
  const char* expected[] = {
      "qORVEN",
      "TAVIX WINDOWS RUNTIME",
      "Runtime 1.0   |   API 23   |   Graphics 960 x 640",
      "Windows host x64   |   2 logical processors",
      "Keyboard: yes   |   Mouse: no   |   Volumes: 0   |   Audio: unavailable",
      "Starting application..."};
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(narrow(lines[i].text), expected[i]);
}

}  // namespace
}  // namespace qorven::window
