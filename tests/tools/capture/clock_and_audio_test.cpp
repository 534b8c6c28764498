// The virtual clock and the virtual audio device: time moves only with
// presents, sleeps and delays, and the device's queue drains by that time.
#include <gtest/gtest.h>

#include <cstring>

#include "audio_tap.h"
#include "memory_file.h"
#include "virtual_clock.h"

namespace {

using tavix::capture::AudioTap;
using tavix::capture::calendar_time;
using tavix::capture::VirtualClock;

struct Calendar {
  uint64_t unix_ns;
  date_time expected;
};

class CalendarTime : public testing::TestWithParam<Calendar> {};

TEST_P(CalendarTime, BreaksTheTimeDownInUtc) {
  // memcmp compares the whole struct, so the fields the result leaves unset would fail too. The
  // unary plus in the message prints small integer fields as numbers, not characters.
  const date_time got = calendar_time(GetParam().unix_ns);
  EXPECT_EQ(std::memcmp(&got, &GetParam().expected, sizeof got), 0)
      << got.year << "-" << +got.month << "-" << +got.day << " " << +got.hour << ":" << +got.minute
      << ":" << +got.second << " weekday " << +got.weekday << " ns " << got.nanosecond;
}

// Weekdays count from Sunday as 0, so the first day of 1970, a Thursday, gives 4. The last two
// February cases differ on purpose: 2000 is a leap year and has a 29th, while 2100 is not.
INSTANTIATE_TEST_SUITE_P(
    Dates, CalendarTime,
    testing::Values(
        Calendar{0, {1970, 1, 1, 0, 0, 0, 4, 0}},
        Calendar{VirtualClock::kUnixStartNanoseconds, {2000, 1, 1, 0, 0, 0, 6, 0}},
        Calendar{951782400ull * 1000000000, {2000, 2, 29, 0, 0, 0, 2, 0}},
        Calendar{1767323045ull * 1000000000 + 6000000, {2026, 1, 2, 3, 4, 5, 5, 6000000}},
        Calendar{4107542399ull * 1000000000 + 999999999, {2100, 2, 28, 23, 59, 59, 0, 999999999}}));

TAVIX_CALL void counted_sleep(uint32_t milliseconds);
int Sleeps = 0;
TAVIX_CALL void counted_sleep(uint32_t milliseconds) {
  // The application's 5 ms must not reach the host, or the run would really wait.
  EXPECT_EQ(milliseconds, 0u);
  ++Sleeps;
}

TEST(VirtualClock, MovesByTheStepAtEachPresentAndByEverySleepAndDelay) {
  tavix_api host{};
  host.runtime_sleep = counted_sleep;
  host.tick_rate = 3579545;  // a Windows counter's rate
  // The table starts as a copy, so that host keeps its own functions for the clock to call once
  // the table's are replaced.
  tavix_api table = host;
  VirtualClock clock(16000000);
  clock.install(table, host);
  // At a thousand million ticks a second one tick is one nanosecond, which is why ticks and
  // time_ns agree below.
  EXPECT_EQ(table.tick_rate, 1000000000u);
  EXPECT_EQ(table.time_ns(), VirtualClock::kStartNanoseconds);
  EXPECT_EQ(table.time_ticks(), table.time_ns());
  clock.present();
  EXPECT_EQ(table.time_ns(), VirtualClock::kStartNanoseconds + 16000000);
  Sleeps = 0;
  table.runtime_sleep(5);
  EXPECT_EQ(Sleeps, 1) << "the host's sleep for no time, for the other threads";
  EXPECT_EQ(table.time_delay(1500), 1500u);
  // One present of 16000000 ns, a sleep of 5 ms and a delay of 1500 ns add up to 21001500.
  EXPECT_EQ(table.time_ns(), VirtualClock::kStartNanoseconds + 21001500);
  EXPECT_EQ(table.time_unix(), VirtualClock::kUnixStartNanoseconds + 21001500);
  date_time now{};
  EXPECT_EQ(table.time_now(&now), 0);
  // The virtual calendar starts on a whole second, so the nanosecond field holds just the time
  // that has passed.
  EXPECT_EQ(now.nanosecond, 21001500u);
  EXPECT_EQ(table.time_now(nullptr), -1);
}

uint64_t Now = 0;
uint64_t now() {
  return Now;
}

class VirtualAudio : public testing::Test {
 protected:
  void SetUp() override {
    // Now is shared by the tests of this process, so each one starts it afresh.
    Now = 5000000000;
    tap_.install_virtual(table_);
  }

  tavix_api table_{};
  tavix::capture::test::MemoryFile kept_;
  // Declared after kept_, so it is destroyed first, while the file it points to still exists.
  AudioTap tap_{now, &kept_};
};

TEST_F(VirtualAudio, TakesWhatAHostWouldAndDrainsByTheApplicationsClock) {
  EXPECT_EQ(table_.audio_available, 1u);
  EXPECT_EQ(table_.audio_open(22050), -1);
  std::vector<int16_t> frames(2 * 20000, 7);
  EXPECT_EQ(table_.audio_write(frames.data(), 10), 0u) << "no stream open yet";
  EXPECT_EQ(table_.audio_free(), tavix::capture::kAudioQueueFrames);
  ASSERT_EQ(table_.audio_open(48000), 0);
  EXPECT_EQ(table_.audio_write(nullptr, 10), 0u);
  // The queue holds 16384 frames; the other 3616 are not taken, and the count returned tells the
  // caller so.
  EXPECT_EQ(table_.audio_write(frames.data(), 20000), 16384u);
  EXPECT_EQ(table_.audio_free(), 0u);
  EXPECT_EQ(table_.audio_queued(), 16384u);
  Now += 100000000;  // 4800 frames play in a tenth of a second
  EXPECT_EQ(table_.audio_queued(), 16384u - 4800);
  EXPECT_EQ(table_.audio_free(), 4800u);
  // A second could play 48000 frames but 11584 are left, so the count must stop at 0 rather than
  // wrap.
  Now += 1000000000;
  EXPECT_EQ(table_.audio_queued(), 0u);
  // An empty queue starts again from now, not from when it ran dry.
  EXPECT_EQ(table_.audio_write(frames.data(), 480), 480u);
  EXPECT_EQ(table_.audio_queued(), 480u);
  table_.audio_stop();
  EXPECT_EQ(table_.audio_queued(), 0u);
  // A frame is two 16-bit samples, 4 bytes. The 480 frames that audio_stop dropped from the queue
  // are still in the recording.
  EXPECT_EQ(kept_.bytes.size(), (16384u + 480) * 4);
  EXPECT_EQ(tap_.rates(), std::vector<uint32_t>{48000});
}

TEST_F(VirtualAudio, KeepsTheSamplesAsTheVolumeMakesThem) {
  ASSERT_EQ(table_.audio_open(44100), 0);
  table_.audio_volume(250);
  EXPECT_EQ(table_.audio_get_volume(), 100u);
  table_.audio_volume(50);
  const int16_t frames[] = {-32768, -3, 32767, 3};
  EXPECT_EQ(table_.audio_write(frames, 2), 2u);
  int16_t kept[4];
  ASSERT_EQ(kept_.bytes.size(), sizeof kept);
  std::memcpy(kept, kept_.bytes.data(), sizeof kept);
  // Half volume rounds toward zero: -3 gives -1, where an arithmetic shift would give -2.
  EXPECT_EQ(kept[0], -16384);
  EXPECT_EQ(kept[1], -1);
  EXPECT_EQ(kept[2], 16383);
  EXPECT_EQ(kept[3], 1);
}

TEST(AudioTap, AFullFileIsReportedNotIgnored) {
  tavix::capture::test::MemoryFile small(8);
  tavix_api table{};
  AudioTap tap(now, &small);
  tap.install_virtual(table);
  ASSERT_EQ(table.audio_open(48000), 0);
  const int16_t frames[8] = {};
  EXPECT_EQ(table.audio_write(frames, 2), 2u);
  EXPECT_TRUE(tap.kept_all());
  // The 8 bytes of room are used up by the first two frames. The application still sees its write
  // accepted, and the loss shows in kept_all alone.
  EXPECT_EQ(table.audio_write(frames, 2), 2u);
  EXPECT_FALSE(tap.kept_all());
}

}  // namespace
