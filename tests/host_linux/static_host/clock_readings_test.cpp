// Exact results of the clock slots for pinned readings of the system clocks.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "fake_clock.h"
#include "host_harness.h"
#include "worker_fixture.h"

using qorven::test::FakeClock;
using qorven::test::run_in_host;

namespace {

struct RealTimeCase {
  const char* name;
  std::optional<timespec> reading;           // none: the clock cannot be read
  std::optional<uint64_t> unix_nanoseconds;  // none: beyond 64-bit nanoseconds
  int32_t now_result;
  date_time record;  // what time_now fills when it succeeds
};

const RealTimeCase kRealTimeCases[] = {
    {"friday2026",
     timespec{1767323045, 6000000},
     1767323045006000000ull,
     0,
     {2026, 1, 2, 3, 4, 5, 5, 6000000}},
    {"leapDayLastNanosecond",
     timespec{1709251199, 999999999},
     1709251199999999999ull,
     0,
     {2024, 2, 29, 23, 59, 59, 4, 999999999}},
    {"epoch", timespec{0, 0}, 0, 0, {1970, 1, 1, 0, 0, 0, 4, 0}},
    {"clockSetBackBefore1970",
     timespec{-1, 500000000},
     0,
     0,
     {1969, 12, 31, 23, 59, 59, 3, 500000000}},
    {"yearBeyondSixteenBits", timespec{2147483648000ll, 0}, std::nullopt, -1, {}},
    {"unreadable", std::nullopt, 0, -1, {}},
};

void PrintTo(const RealTimeCase& c, std::ostream* os) {
  *os << c.name;
}

class RealTimeReading : public ::testing::TestWithParam<RealTimeCase> {};

// The record sits at an odd address between guard bytes: exactly its 12 bytes
// are written, and nothing at all on failure.
TEST_P(RealTimeReading, UnixTimeAndCalendarRecord) {
  const RealTimeCase& c = GetParam();
  run_in_host([&c](const tavix_api& api) {
    constexpr unsigned char kGuard = 0xAB;
    std::array<unsigned char, 1 + sizeof(date_time) + 3> buffer;
    buffer.fill(kGuard);
    auto* record = reinterpret_cast<date_time*>(buffer.data() + 1);
    uint64_t unix_nanoseconds;
    int32_t now_result;
    {
      FakeClock pinned(CLOCK_REALTIME, c.reading);
      unix_nanoseconds = api.time_unix();
      now_result = api.time_now(record);
    }
    if (c.unix_nanoseconds) {
      EXPECT_EQ(unix_nanoseconds, *c.unix_nanoseconds);
    }
    EXPECT_EQ(now_result, c.now_result);
    std::array<unsigned char, buffer.size()> expected;
    expected.fill(kGuard);
    if (c.now_result == 0)
      std::memcpy(expected.data() + 1, &c.record, sizeof c.record);
    EXPECT_EQ(buffer, expected);
    return 0;
  });
}

INSTANTIATE_TEST_SUITE_P(Clock, RealTimeReading, ::testing::ValuesIn(kRealTimeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Clock, MonotonicSlotsReadTheMonotonicClockAsNanoseconds) {
  run_in_host([](const tavix_api& api) {
    {
      FakeClock pinned(CLOCK_MONOTONIC, timespec{5, 7});
      EXPECT_EQ(api.time_ticks(), 5000000007u);
      EXPECT_EQ(api.time_ns(), 5000000007u);
    }
    {
      FakeClock pinned(CLOCK_MONOTONIC, std::nullopt);
      EXPECT_EQ(api.time_ticks(), 0u);
      EXPECT_EQ(api.time_ns(), 0u);
    }
    return 0;
  });
}

// Without a deadline the main thread's sleep returns before it serves anything;
// a ten-minute sleep that waited would run into the test's timeout.
TEST(Sleep, MainThreadSleepWithoutMonotonicClockReturnsAtOnce) {
  run_in_host([](const tavix_api& api) {
    qorven::test::Requests requests(api);
    bool ran = false;
    uint64_t id = requests.submit([&] {
      ran = true;
      return 0;
    });
    {
      FakeClock pinned(CLOCK_MONOTONIC, std::nullopt);
      api.runtime_sleep(600000);
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(api.dispatch_wait(id, 0, nullptr), 0);
    EXPECT_EQ(api.dispatch_poll(), 1);
    return 0;
  });
}

}  // namespace
