// Clocks, the calendar record, delays and the sleep.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "host_harness.h"
#include "worker_fixture.h"

using qorven::test::EventLog;
using qorven::test::Requests;
using qorven::test::run_in_host;
using qorven::test::Workers;

namespace {

// These tests check the host's clocks, calendar record, delay and sleep against the system's own
// clocks. Where time is measured, a system clock is read before and after the host's call, and the
// host's answer has to fit between the two readings. The sleep tests measure no time: queued
// requests and workers note themselves in an EventLog, and the order of the entries is what
// counts. Each test body runs inside run_in_host, which hands it the API table.
constexpr uint64_t kNanosecondsPerSecond = 1000000000;

// Seconds are widened to 64 bits before the multiplication; 2 s and 5 ns give 2000000005.
uint64_t system_clock(clockid_t clock) {
  timespec now;
  clock_gettime(clock, &now);
  return static_cast<uint64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

TEST(Clock, MonotonicClocksAgreeAndNeverDecrease) {
  run_in_host([](const tavix_api& api) {
    EXPECT_EQ(api.tick_rate, kNanosecondsPerSecond);
    uint64_t previous = api.time_ns();
    for (int i = 0; i < 10000; ++i) {
      uint64_t ticks = api.time_ticks();
      uint64_t ns = api.time_ns();
      // Ticks and nanoseconds are read in turn and compared with each other, which only holds if
      // both share one origin and one unit. Equal values pass, since two readings may show the
      // same nanosecond.
      EXPECT_LE(previous, ticks);
      EXPECT_LE(ticks, ns);
      previous = ns;
    }
    uint64_t before = system_clock(CLOCK_MONOTONIC);
    uint64_t host = api.time_ns();
    EXPECT_LE(before, host);
    EXPECT_LE(host, system_clock(CLOCK_MONOTONIC));
    return 0;
  });
}

TEST(Clock, UnixTimeIsTheRealTimeClock) {
  run_in_host([](const tavix_api& api) {
    uint64_t before = system_clock(CLOCK_REALTIME);
    uint64_t host = api.time_unix();
    uint64_t after = system_clock(CLOCK_REALTIME);
    EXPECT_LE(before, host);
    EXPECT_LE(host, after);
    return 0;
  });
}

// A tm counts years from 1900 and months from 0, so March 2024 is held as 124 and 2 and must match
// a record of 2024 and 3.
bool matches(const date_time& record, time_t seconds) {
  tm utc;
  gmtime_r(&seconds, &utc);
  return record.year == utc.tm_year + 1900 && record.month == utc.tm_mon + 1 &&
         record.day == utc.tm_mday && record.hour == utc.tm_hour && record.minute == utc.tm_min &&
         record.second == utc.tm_sec && record.weekday == utc.tm_wday;
}

TEST(Clock, NowFillsTheUtcCalendarRecord) {
  run_in_host([](const tavix_api& api) {
    EXPECT_EQ(api.time_now(nullptr), -1);
    struct {
      date_time record;
      unsigned char guard[4];
    } out;
    // The pattern makes a write past the end of the record show up in the guard bytes.
    std::memset(&out, 0xAB, sizeof out);
    // The clock the host reads: glibc's time() takes a coarser one, which
    // can still show the second before.
    auto seconds = [] {
      return static_cast<time_t>(system_clock(CLOCK_REALTIME) / kNanosecondsPerSecond);
    };
    time_t before = seconds();
    EXPECT_EQ(api.time_now(&out.record), 0);
    time_t after = seconds();
    // The second can turn over between the two readings, so the record may belong to either one.
    EXPECT_TRUE(matches(out.record, before) || matches(out.record, after));
    EXPECT_LT(out.record.nanosecond, kNanosecondsPerSecond);
    for (unsigned char g : out.guard)
      EXPECT_EQ(g, 0xAB);
    return 0;
  });
}

TEST(Clock, DelayWaitsAtLeastItsTime) {
  run_in_host([](const tavix_api& api) {
    constexpr uint64_t kDelay = 30000000;
    uint64_t start = system_clock(CLOCK_MONOTONIC);
    EXPECT_EQ(api.time_delay(kDelay), 0u);
    // Only the lower bound is tested, because the scheduler may add to the delay.
    EXPECT_GE(system_clock(CLOCK_MONOTONIC) - start, kDelay);
    return 0;
  });
}

TEST(Sleep, MainThreadSleepOfZeroRunsQueuedRequests) {
  run_in_host([](const tavix_api& api) {
    Requests requests(api);
    EventLog log;
    uint64_t first = requests.submit([&] {
      log.add(1);
      return 0;
    });
    uint64_t second = requests.submit([&] {
      log.add(2);
      return 0;
    });
    api.runtime_sleep(0);
    EXPECT_EQ(log.events(), (std::vector<int>{2, 1}));
    EXPECT_EQ(api.dispatch_wait(first, 0, nullptr), 1);
    EXPECT_EQ(api.dispatch_wait(second, 0, nullptr), 1);
    return 0;
  });
}

// A sleeping worker hands the turn on; a delaying one keeps it.
TEST(Sleep, WorkerSleepHandsTheTurnOnAndDelayKeepsIt) {
  struct Case {
    bool sleep;
    std::vector<int> expected;
  };
  const Case kCases[] = {{true, {20, 3, 21}}, {false, {20, 21, 3}}};
  for (const Case& c : kCases) {
    run_in_host([&c](const tavix_api& api) {
      Workers workers(api);
      EventLog log;
      tavix_handle waiter = workers.start([&] {
        log.add(20);
        if (c.sleep) {
          api.runtime_sleep(30);
        } else {
          api.time_delay(30000000);
        }
        log.add(21);
        return 0;
      });
      tavix_handle other = workers.start([&] {
        log.add(3);
        return 0;
      });
      // Both workers are joined before the log is compared, so neither can still add to it.
      EXPECT_EQ(api.thread_join(waiter, nullptr), 0);
      EXPECT_EQ(api.thread_join(other, nullptr), 0);
      EXPECT_EQ(log.events(), c.expected) << "sleep=" << c.sleep;
      return 0;
    });
  }
}

}  // namespace
