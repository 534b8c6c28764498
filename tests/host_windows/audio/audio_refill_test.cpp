/*
 * Runs audio_refill between a real AudioRing and a fake device whose results the tests choose. One
 * test lets a writer thread fill the ring while the main thread refills the device, both going
 * through the same mutex, and then compares what was played with the scaled input. The other makes
 * the device fail at each of its first two steps and checks that the queued frames stay in the
 * ring.
 */
#include "audio_refill.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qorven {
namespace {

constexpr uint32_t kDeviceFrames = 480;
constexpr int32_t kDeviceGone = static_cast<int32_t>(0x88890004u);

// A device that plays everything it is given at once and keeps it.
struct RecordingEngine {
  // Zero padding means the device has nothing pending, so a refill may use the whole device
  // buffer.
  int32_t padding(uint32_t& frames) {
    frames = 0;
    return padding_result;
  }
  // The pointer handed out goes into `staged` and holds until the next call, which may reallocate
  // it.
  int32_t buffer(uint32_t n, int16_t*& samples) {
    if (buffer_result < 0)
      return buffer_result;
    staged.assign(2 * size_t{n}, 0);
    samples = staged.data();
    return 0;
  }
  // `n` must not exceed the frames of the last buffer call, or the copy would run past `staged`.
  int32_t release(uint32_t n) {
    played.insert(played.end(), staged.begin(), staged.begin() + 2 * n);
    return 0;
  }

  int32_t padding_result = 0;
  int32_t buffer_result = 0;
  std::vector<int16_t> staged;
  std::vector<int16_t> played;
};

std::vector<int16_t> signal(size_t frames) {
  std::vector<int16_t> samples(2 * frames);
  // 7919 is odd, so values repeat only after 65536 samples, and a lost or doubled frame shows up
  // as a mismatch.
  for (size_t k = 0; k < samples.size(); ++k)
    samples[k] = static_cast<int16_t>(k * 7919 % 65536 - 32768);
  return samples;
}

TEST(AudioRefill, WritesInOddPiecesArriveExactlyWhileTheWorkerRefills) {
  auto audio = std::make_unique<AudioRing>();
  audio->volume = 50;
  std::mutex lock;
  const std::vector<int16_t> input = signal(100000);
  std::atomic<bool> written{false};

  std::thread writer([&] {
    const size_t pieces[] = {1, 7, 333, 1029, 4097, 17};
    size_t next = 0;
    for (size_t piece = 0; next < input.size() / 2; ++piece) {
      const size_t want = std::min(pieces[piece % 6], input.size() / 2 - next);
      std::lock_guard<std::mutex> held(lock);
      // A full ring takes fewer frames than offered; `next` moves by what was taken, so the rest
      // is offered again.
      next += audio_ring_write(*audio, input.data() + 2 * next, want);
    }
    written = true;
  });
  RecordingEngine engine;
  for (;;) {
    // Read before the refill: once it is true the writer is done with the ring, so ring_count can
    // be read below without the lock, and zero means all input was taken.
    const bool last = written.load();
    ASSERT_EQ(audio_refill(*audio, lock, engine, kDeviceFrames), 0);
    if (last && audio->ring_count == 0)
      break;
    std::this_thread::yield();
  }
  writer.join();

  ASSERT_EQ(engine.played.size(), input.size());
  for (size_t k = 0; k < input.size(); ++k)
    ASSERT_EQ(engine.played[k], audio_scaled_sample(input[k], 50)) << "sample " << k;
}

TEST(AudioRefill, AFailingDeviceLeavesTheRingAsItWas) {
  auto audio = std::make_unique<AudioRing>();
  audio->volume = kAudioFullVolume;
  std::mutex lock;
  const std::vector<int16_t> input = signal(64);
  audio_ring_write(*audio, input.data(), 64);
  RecordingEngine engine;

  engine.padding_result = kDeviceGone;
  EXPECT_EQ(audio_refill(*audio, lock, engine, kDeviceFrames), kDeviceGone);
  engine.padding_result = 0;
  engine.buffer_result = kDeviceGone;
  EXPECT_EQ(audio_refill(*audio, lock, engine, kDeviceFrames), kDeviceGone);
  EXPECT_EQ(audio->ring_count, 64u);
  EXPECT_EQ(audio->ring_head, 0u);
  EXPECT_TRUE(engine.played.empty());
}

}  // namespace
}  // namespace qorven
