/*
 * Checks that audio_start_retrying calls the start function a second time only if the first result
 * is kAudioDeviceInvalidated, and that it returns the result of the last call. Each case scripts
 * the results in turn and counts the starts.
 */
#include "audio_start_retry.h"

#include <gtest/gtest.h>

#include <vector>

namespace qorven {
namespace {

constexpr int32_t kFormatRefused = static_cast<int32_t>(0x88890008u);  // unsupported format
constexpr int32_t kNoDevice = static_cast<int32_t>(0x80070490u);       // element not found

TEST(AudioStartRetry, StartsAgainOnlyOnAnInvalidatedDevice) {
  struct Case {
    std::vector<int32_t> results;  // what each start returns, in turn
    int32_t returned;
    size_t starts;
  };
  // The third case lists a success that must not be reached: after two invalidated results the
  // second one is returned.
  const Case cases[] = {
      {{0}, 0, 1},
      {{kAudioDeviceInvalidated, 0}, 0, 2},
      {{kAudioDeviceInvalidated, kAudioDeviceInvalidated, 0}, kAudioDeviceInvalidated, 2},
      {{kAudioDeviceInvalidated, kNoDevice}, kNoDevice, 2},
      {{kFormatRefused, 0}, kFormatRefused, 1},
      {{kNoDevice, 0}, kNoDevice, 1},
  };
  for (const Case& c : cases) {
    size_t starts = 0;
    // at() throws if more starts are made than the case lists.
    const int32_t returned = audio_start_retrying([&] { return c.results.at(starts++); });
    EXPECT_EQ(returned, c.returned) << "first result " << std::hex << c.results[0];
    EXPECT_EQ(starts, c.starts) << "first result " << std::hex << c.results[0];
  }
}

}  // namespace
}  // namespace qorven
