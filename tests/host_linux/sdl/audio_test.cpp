// Audio through SDL's disk driver, which writes exactly the bytes it plays.
#include <gtest/gtest.h>
#include <sdl_host.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host_harness.h"
#include "sdl_test_support.h"

namespace {

using qorven::test::run_in_host;

// Writes 16-bit stereo samples through the host's audio slots and checks what the device received
// and what the queue counters report. The tests that compare sound call use_disk before the host
// runs, write, let drain_and_stop empty the queue, and read the capture back with played once the
// run has ended. The queue tests use a long device delay instead, so that frames stay queued while
// they are counted. The closing tests need no capture and use SDL's dummy driver. Driver, file and
// delay travel through environment variables, so they must be set before the stream is opened.
class DiskAudio : public testing::Test {
 protected:
  // delay_ms 0 lets the device drain at once; a long delay keeps the queue full.
  void use_disk(const char* delay_ms = "0") {
    dir_ = qorven::test::scratch_dir();
    capture_ = dir_ / "capture.raw";
    qorven::test::use_drivers("dummy", "disk");
    // SDL's disk driver reads both variables when a device is opened, so a change in the middle of
    // a run takes effect at the next successful or failed open.
    setenv("SDL_DISKAUDIOFILE", capture_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", delay_ms, 1);
  }
  void TearDown() override {
    // dir_ stays empty when a test ends before use_disk ran, and then there is nothing to remove.
    if (!dir_.empty())
      std::filesystem::remove_all(dir_);
  }
  // Waits until the device has taken every frame, then closes it so that the
  // capture is complete.
  static void drain_and_stop(const tavix_api& api) {
    // A timeout is recorded as a failure but does not return, so the stream is still stopped.
    // Stopping earlier would drop whatever is still queued.
    EXPECT_TRUE(qorven::test::wait_until([&] { return api.audio_queued() == 0; }));
    api.audio_stop();
  }
  // The capture with the device's leading and trailing silence removed.
  std::vector<int16_t> played() const {
    std::vector<int16_t> all = qorven::test::read_samples(capture_);
    auto first = std::find_if(all.begin(), all.end(), [](int16_t s) { return s != 0; });
    // The reverse search's base() points one past the last non-zero sample. For 0 0 5 0 7 0, first
    // is index 2 and last is index 5, which gives 5 0 7: zeros inside the sound stay.
    auto last = std::find_if(all.rbegin(), all.rend(), [](int16_t s) { return s != 0; }).base();
    // With nothing but zeros, first is the end and last is the beginning. That reversed range must
    // not reach the vector constructor.
    if (first >= last)
      return {};
    return {first, last};
  }
  std::filesystem::path dir_;
  std::filesystem::path capture_;
};

struct VolumeCase {
  const char* name;
  uint32_t volume;
  std::vector<int16_t> written;
  // Compared with the trimmed capture, so it must neither begin nor end with a zero.
  std::vector<int16_t> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const VolumeCase& c, std::ostream* out) {
  *out << c.name;
}

class AudioVolume : public DiskAudio, public testing::WithParamInterface<VolumeCase> {};

TEST_P(AudioVolume, FramesArriveScaledAtWriteTime) {
  const VolumeCase& c = GetParam();
  use_disk();
  EXPECT_EQ(run_in_host([&](const tavix_api& api) {
              // Set before the stream exists, so the case also requires that opening keeps the
              // volume.
              api.audio_volume(c.volume);
              EXPECT_EQ(api.audio_open(48000), 0);
              // Counts are frames of two samples, so the ten samples are five frames.
              EXPECT_EQ(api.audio_write(c.written.data(), c.written.size() / 2),
                        c.written.size() / 2);
              api.audio_volume(100);  // later changes leave queued frames alone
              drain_and_stop(api);
              return 0;
            }),
            0);
  EXPECT_EQ(played(), c.expected);
}

// Covers both ends of the range and small odd values, which show how scaling rounds. At 50 percent
// -3 becomes -1 and 3 becomes 1, so the fraction is cut towards zero. The 1 becomes 0 but is
// followed by 199, which becomes 99, so trimming does not remove it.
const std::vector<int16_t> kSamples = {-32768, -3, 32767, 3, 1000, -1000, 7, -7, 1, 199};

INSTANTIATE_TEST_SUITE_P(
    Volumes, AudioVolume,
    testing::Values(VolumeCase{"Full", 100, kSamples, kSamples},
                    VolumeCase{
                        "Half", 50, kSamples, {-16384, -1, 16383, 1, 500, -500, 3, -3, 0, 99}},
                    VolumeCase{"Silent", 0, kSamples, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A rate that is refused must leave the running stream alone. Losing its queue would show in the
// capture, because the 2048 frames of the first write are expected in full ahead of the second
// write's 512.
TEST_F(DiskAudio, RejectedRateKeepsTheOpenStreamPlaying) {
  use_disk();
  const std::vector<int16_t> first(2048 * 2, 1200);
  const std::vector<int16_t> second(512 * 2, -900);
  EXPECT_EQ(run_in_host([&](const tavix_api& api) {
              EXPECT_EQ(api.audio_open(44100), 0);
              EXPECT_EQ(api.audio_write(first.data(), 2048), 2048u);
              const SDL_AudioDeviceID device = qorven::AudioDevice;
              for (uint32_t rate : {22050u, 0u, 96000u, 48001u})
                EXPECT_EQ(api.audio_open(rate), -1);
              EXPECT_EQ(qorven::AudioDevice, device);
              EXPECT_EQ(api.audio_write(second.data(), 512), 512u);
              drain_and_stop(api);
              return 0;
            }),
            0);
  // The device may play silence between two writes.
  std::vector<int16_t> sound = played();
  // Dropping zeros cannot hide a lost sample, since the two writes hold only 1200 and -900.
  std::erase(sound, 0);
  std::vector<int16_t> expected = first;
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(sound, expected);
}

TEST_F(DiskAudio, QueueHoldsAtMost16384Frames) {
  use_disk("3000");
  const std::vector<int16_t> frames(20000 * 2, 5);
  EXPECT_EQ(run_in_host([&](const tavix_api& api) {
              EXPECT_EQ(api.audio_open(48000), 0);
              // A write larger than the room is cut short, not refused: of 20000 frames 16384 are
              // taken and that count is returned.
              EXPECT_EQ(api.audio_write(frames.data(), 20000), 16384u);
              // The slow device takes at most one 1024-frame buffer meanwhile.
              const uint64_t room = api.audio_free();
              EXPECT_LE(room, 1024u);
              // Read before the write: argument order is not fixed.
              EXPECT_EQ(api.audio_write(frames.data(), 20000), room);
              api.audio_stop();
              EXPECT_EQ(api.audio_queued(), 0u);
              // Stopping discards the queue, so the whole capacity is free again.
              EXPECT_EQ(api.audio_free(), 16384u);
              return 0;
            }),
            0);
}

// Queued and free counts are frames, never bytes, and always add up to the
// queue's capacity.
TEST_F(DiskAudio, QueuedAndFreeCountFrames) {
  use_disk("3000");
  const std::vector<int16_t> frames(3000 * 2, 5);
  EXPECT_EQ(run_in_host([&](const tavix_api& api) {
              EXPECT_EQ(api.audio_open(48000), 0);
              EXPECT_EQ(api.audio_queued(), 0u);
              EXPECT_EQ(api.audio_free(), 16384u);
              EXPECT_EQ(api.audio_write(frames.data(), 3000), 3000u);
              // The slow device may take a 1024-frame buffer between two reads.
              uint64_t queued = 0;
              uint64_t room = 0;
              // Repeats until the queue length is the same before and after reading the free
              // count, so both belong to one moment. Otherwise a buffer taken in between could
              // pair 3000 queued with 14408 free, which adds up to 17408.
              do {
                queued = api.audio_queued();
                room = api.audio_free();
              } while (queued != api.audio_queued());
              EXPECT_LE(queued, 3000u);
              // The device takes whole buffers, so 3000, 1976 and 952 pass. A count in bytes would
              // start at 12000 and fail the check above.
              EXPECT_EQ((3000 - queued) % 1024, 0u) << queued;
              EXPECT_EQ(queued + room, 16384u);
              return 0;
            }),
            0);
}

// The previous stream is closed before the new device is asked for, so a
// device that cannot be opened leaves no stream at all.
TEST_F(DiskAudio, FailedReopenLeavesNoStream) {
  use_disk("3000");
  const std::vector<int16_t> frames(512 * 2, 5);
  EXPECT_EQ(run_in_host([&](const tavix_api& api) {
              EXPECT_EQ(api.audio_open(48000), 0);
              EXPECT_EQ(api.audio_write(frames.data(), 512), 512u);
              // The folder "missing" does not exist, so the driver cannot create its file. The
              // rate of 44100 is one the host accepts, which leaves the device as the cause of the
              // -1.
              setenv("SDL_DISKAUDIOFILE", (dir_ / "missing" / "capture.raw").c_str(), 1);
              EXPECT_EQ(api.audio_open(44100), -1);
              EXPECT_EQ(qorven::AudioDevice, 0u);
              EXPECT_EQ(api.audio_queued(), 0u);
              // Without a stream the free count still reports the full capacity, although a write
              // takes nothing.
              EXPECT_EQ(api.audio_free(), 16384u);
              EXPECT_EQ(api.audio_write(frames.data(), 512), 0u);
              return 0;
            }),
            0);
}

TEST_F(DiskAudio, OpenReplacesTheStreamAndDropsItsQueue) {
  use_disk("3000");
  const std::vector<int16_t> frames(4096 * 2, 5);
  EXPECT_EQ(run_in_host([&](const tavix_api& api) {
              EXPECT_EQ(api.audio_open(48000), 0);
              api.audio_write(frames.data(), 4096);
              EXPECT_EQ(api.audio_open(44100), 0);
              // The long delay keeps most of the 4096 frames from being played by now, so a zero
              // here comes from the reopening.
              EXPECT_EQ(api.audio_queued(), 0u);
              return 0;
            }),
            0);
}

TEST(AudioClosed, SlotsWithoutAStream) {
  qorven::test::use_drivers("dummy", "dummy");
  const int16_t frame[2] = {1, 2};
  EXPECT_EQ(run_in_host([&](const tavix_api& api) {
              // Tells that sound can be opened, not that a stream is open.
              EXPECT_EQ(api.audio_available, 1u);
              EXPECT_EQ(api.audio_write(frame, 1), 0u);
              EXPECT_EQ(api.audio_free(), 16384u);
              EXPECT_EQ(api.audio_queued(), 0u);
              api.audio_stop();
              EXPECT_EQ(api.audio_open(48000), 0);
              // A null pointer and a count of zero are both answered with 0 while a stream is
              // open, so these zeros are not the closed-stream answer.
              EXPECT_EQ(api.audio_write(nullptr, 1), 0u);
              EXPECT_EQ(api.audio_write(frame, 0), 0u);
              api.audio_stop();
              // Stopping a second time must be harmless.
              api.audio_stop();
              EXPECT_EQ(api.audio_queued(), 0u);
              EXPECT_EQ(api.audio_write(frame, 1), 0u);
              return 0;
            }),
            0);
}

TEST(AudioVolumeSetting, IsClampedTo100AndKeptAcrossStreams) {
  qorven::test::use_drivers("dummy", "dummy");
  EXPECT_EQ(run_in_host([](const tavix_api& api) {
              EXPECT_EQ(api.audio_get_volume(), 100u);
              // Values above 100 become 100. The largest 32-bit value would slip through a
              // comparison made on signed numbers.
              for (uint32_t v : {250u, 101u, 0xFFFFFFFFu}) {
                api.audio_volume(v);
                EXPECT_EQ(api.audio_get_volume(), 100u) << v;
              }
              api.audio_volume(42);
              EXPECT_EQ(api.audio_open(48000), 0);
              api.audio_stop();
              // The volume belongs to the host and not to the stream, so opening and stopping
              // leave it at 42.
              EXPECT_EQ(api.audio_get_volume(), 42u);
              return 0;
            }),
            0);
}

}  // namespace
