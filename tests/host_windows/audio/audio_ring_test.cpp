/*
 * Checks the audio helpers that need no device: volume scaling, HRESULT conversion, the failure
 * message and the ring between writer and device. The ring tests share a fixture that queues
 * numbered frames, takes them out again and compares both the samples and the ring's own head and
 * count. Volume is applied when frames leave the ring, so the fixture sets full volume to get
 * samples back unchanged.
 */
#include "audio_ring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "audio_message.h"

namespace qorven {
namespace {

struct ScaleCase {
  int16_t sample;
  uint32_t volume;
  int16_t scaled;
};

// Scaling is sample * volume / 100 with the fraction dropped: -3 at 50 is -1.5 and becomes -1,
// where an arithmetic shift or floor would give -2.
TEST(AudioScale, TruncatesTowardZeroOnBothSides) {
  for (const ScaleCase& c :
       {ScaleCase{32767, 50, 16383}, ScaleCase{-32768, 50, -16384}, ScaleCase{3, 50, 1},
        ScaleCase{-3, 50, -1}, ScaleCase{-1, 99, 0}, ScaleCase{-32768, 100, -32768},
        ScaleCase{12345, 0, 0}, ScaleCase{-7, 33, -2}}) {
    EXPECT_EQ(audio_scaled_sample(c.sample, c.volume), c.scaled) << c.sample << " at " << c.volume;
  }
}

TEST(AudioScale, VolumeAboveFullIsFull) {
  EXPECT_EQ(audio_volume_clamped(101), 100u);
  EXPECT_EQ(audio_volume_clamped(0xFFFFFFFFu), 100u);
  EXPECT_EQ(audio_volume_clamped(37), 37u);
}

struct HresultCase {
  uint32_t error;
  uint32_t hresult;
};

// A plain code keeps its low 16 bits under 0x80070000, so 0x12345 becomes 0x80072345. Zero stays
// success, and a value that is already a failure HRESULT passes through unchanged.
TEST(AudioHresult, FromWin32ErrorCodes) {
  for (const HresultCase& c :
       {HresultCase{0, 0}, HresultCase{5, 0x80070005u}, HresultCase{0x12345, 0x80072345u},
        HresultCase{0x80004005u, 0x80004005u}}) {
    EXPECT_EQ(static_cast<uint32_t>(audio_hresult_from_win32(c.error)), c.hresult) << c.error;
  }
}

TEST(AudioMessage, NamesTheStageAndTheHresult) {
  char text[kAudioMessageBytes];
  audio_failure_message(text, "initialization", static_cast<int32_t>(0x80070490u));
  EXPECT_STREQ(
      text,
      "TAVIX Windows: audio initialization failed (HRESULT 0x80070490); sound unavailable.\n");
  // A small code checks that the number is padded to eight hex digits.
  audio_failure_message(text, "worker creation", 5);
  EXPECT_STREQ(
      text,
      "TAVIX Windows: audio worker creation failed (HRESULT 0x00000005); sound unavailable.\n");
}

class AudioRingTest : public ::testing::Test {
 protected:
  AudioRingTest() : audio(std::make_unique<AudioRing>()) { audio->volume = kAudioFullVolume; }

  // Frames whose samples say where they came from: frame k is (k, -k).
  static std::vector<int16_t> numbered(uint32_t first, uint32_t count) {
    std::vector<int16_t> samples;
    for (uint32_t k = first; k < first + count; ++k) {
      samples.push_back(static_cast<int16_t>(k));
      samples.push_back(static_cast<int16_t>(-static_cast<int32_t>(k)));
    }
    return samples;
  }

  // Removes `n` frames from the head and returns them as the device would get them, two samples
  // per frame.
  std::vector<int16_t> take(uint32_t n) {
    std::vector<int16_t> device(2 * n);
    audio_ring_take(*audio, device.data(), n);
    return device;
  }

  std::unique_ptr<AudioRing> audio;
};

TEST_F(AudioRingTest, WriteTakesOnlyTheRoom) {
  const std::vector<int16_t> many = numbered(0, 20000);
  EXPECT_EQ(audio_ring_write(*audio, many.data(), 20000), kAudioRingFrames);
  EXPECT_EQ(audio_ring_free(*audio, true), 0u);
  EXPECT_EQ(audio_ring_write(*audio, many.data(), 1), 0u);
  take(100);
  EXPECT_EQ(audio_ring_free(*audio, true), 100u);
  // The largest possible count must be cut to the 100 free frames before any arithmetic on it can
  // overflow; only those 100 are read from `many`.
  EXPECT_EQ(audio_ring_write(*audio, many.data(), ~uint64_t{0}), 100u);
}

// With N ring frames, the first write and take leave 10 frames starting at N - 20. The next 30
// frames fill the last 10 places and wrap into the first 20, so taking all 40 ends with the head
// at 20.
TEST_F(AudioRingTest, FramesComeOutInOrderAcrossTheWrap) {
  const std::vector<int16_t> first = numbered(0, kAudioRingFrames - 10);
  ASSERT_EQ(audio_ring_write(*audio, first.data(), kAudioRingFrames - 10), kAudioRingFrames - 10);
  take(kAudioRingFrames - 20);
  const std::vector<int16_t> second = numbered(kAudioRingFrames - 10, 30);
  ASSERT_EQ(audio_ring_write(*audio, second.data(), 30), 30u);
  EXPECT_EQ(audio->ring_count, 40u);
  const std::vector<int16_t> out = take(40);
  EXPECT_EQ(out, numbered(kAudioRingFrames - 20, 40));
  EXPECT_EQ(audio->ring_head, 20u);
}

TEST_F(AudioRingTest, VolumeAppliesToFramesAlreadyQueued) {
  const std::vector<int16_t> loud = numbered(1000, 4);
  audio_ring_write(*audio, loud.data(), 4);
  audio->volume = 50;
  EXPECT_EQ(take(2), (std::vector<int16_t>{500, -500, 500, -500}));
  audio->volume = 0;
  EXPECT_EQ(take(2), (std::vector<int16_t>{0, 0, 0, 0}));
}

struct RefillCase {
  uint32_t padding;
  uint32_t buffer;
  uint32_t queued;
  uint32_t moved;
};

// The result is the smaller of the queued frames and the device's room: with 100 of 480 pending,
// 380 of the 500 queued may move. Padding above the buffer size must give 0 and not wrap around to
// a huge unsigned room.
TEST_F(AudioRingTest, RefillMovesWhatBothSidesAllow) {
  const std::vector<int16_t> samples = numbered(0, 500);
  audio_ring_write(*audio, samples.data(), 500);
  for (const RefillCase& c : {RefillCase{0, 480, 500, 480}, RefillCase{100, 480, 500, 380},
                              RefillCase{480, 480, 500, 0}, RefillCase{600, 480, 500, 0}}) {
    // This only computes the count and records the padding; the ring keeps its 500 frames from
    // case to case.
    EXPECT_EQ(audio_refill_frames(*audio, c.padding, c.buffer), c.moved) << c.padding;
    EXPECT_EQ(audio->device_frames, c.padding);
  }
  audio_ring_discard(*audio);
  EXPECT_EQ(audio_refill_frames(*audio, 0, 480), 0u);
}

TEST_F(AudioRingTest, CountsAreZeroWithoutALiveStream) {
  const std::vector<int16_t> samples = numbered(0, 10);
  audio_ring_write(*audio, samples.data(), 10);
  audio_refill_frames(*audio, 7, 480);
  EXPECT_EQ(audio_ring_free(*audio, true), kAudioRingFrames - 10);
  // The queued count includes what the device still holds: 10 in the ring plus the 7 of padding
  // recorded above.
  EXPECT_EQ(audio_ring_queued(*audio, true), 17u);
  EXPECT_EQ(audio_ring_free(*audio, false), 0u);
  EXPECT_EQ(audio_ring_queued(*audio, false), 0u);
  // A failed stream reports zero for both counts even when the caller says it is live.
  audio->failed = 1;
  EXPECT_EQ(audio_ring_free(*audio, true), 0u);
  EXPECT_EQ(audio_ring_queued(*audio, true), 0u);
}

TEST_F(AudioRingTest, DiscardEmptiesRingAndDeviceCount) {
  const std::vector<int16_t> samples = numbered(0, 10);
  audio_ring_write(*audio, samples.data(), 10);
  // Moves the head to 3 and leaves 7 frames, so the discard has both values to reset.
  take(3);
  audio_ring_discard(*audio);
  EXPECT_EQ(audio->ring_head, 0u);
  EXPECT_EQ(audio->ring_count, 0u);
  EXPECT_EQ(audio_ring_queued(*audio, true), 0u);
}

}  // namespace
}  // namespace qorven
