// The clocks' arithmetic: counter ticks to nanoseconds without overflow,
// 1601-based system time to Unix time, the calendar record, the busy wait.
#include "clock_arithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace qorven {
namespace {

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

TEST(ClockTicks, ConvertSecondsAndFractionApart) {
  struct Case {
    uint64_t elapsed, rate, nanoseconds;
  };
  const Case cases[] = {
      {0, 10000000, 0},
      {1, 10000000, 100},
      {10000000, 10000000, 1000000000},
      {3, 3, 1000000000},
      {1, 3, 333333333},
      {2, 3, 666666666},
      {1500, 1000, 1500000000},
      // A year of a 10 MHz counter, whose product with 10^9 would overflow.
      {315360000000000, 10000000, 31536000000000000},
      // 2^64 - 1 ticks of a 3 GHz counter: 6148914691 s and the fraction.
      {kMax, 3000000000, 6148914691236517205},
      {12345, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(clock_ticks_to_ns(c.elapsed, c.rate), c.nanoseconds) << c.elapsed << " / " << c.rate;
}

TEST(ClockUnix, CountsFrom1970AndStaysInRange) {
  struct Case {
    uint64_t intervals, nanoseconds;
  };
  const Case cases[] = {
      {0, 0},
      {kUnixEpochIntervals - 1, 0},
      {kUnixEpochIntervals, 0},
      {kUnixEpochIntervals + 10000000, 1000000000},  // 1970-01-01 00:00:01
      {kUnixEpochIntervals + 1, 100},
      {kUnixEpochIntervals + kMax / 100, kMax / 100 * 100},
      {kUnixEpochIntervals + kMax / 100 + 1, kMax},
      {kMax, kMax},
  };
  for (const Case& c : cases)
    EXPECT_EQ(clock_unix_ns(c.intervals), c.nanoseconds) << c.intervals;
}

TEST(ClockDateTime, FillsEveryFieldWithMillisecondResolution) {
  const date_time record = clock_date_time({2025, 1, 0, 5, 13, 4, 9, 250});
  EXPECT_EQ(record.year, 2025);
  EXPECT_EQ(record.month, 1);
  EXPECT_EQ(record.day, 5);
  EXPECT_EQ(record.hour, 13);
  EXPECT_EQ(record.minute, 4);
  EXPECT_EQ(record.second, 9);
  EXPECT_EQ(record.weekday, 0);
  EXPECT_EQ(record.nanosecond, 250000000u);
  EXPECT_EQ(clock_date_time({1999, 12, 5, 31, 23, 59, 59, 999}).nanosecond, 999000000u);
}

// A clock that moves by a fixed step on every reading.
uint64_t Now = 0;
uint64_t Step = 0;
uint64_t Readings = 0;

uint64_t stepping_clock() {
  ++Readings;
  return Now += Step;
}

class ClockDelay : public ::testing::Test {
 protected:
  void TearDown() override { Now = Step = Readings = 0; }
};

TEST_F(ClockDelay, ReturnsOnTheFirstReadingThatIsFarEnough) {
  struct Case {
    uint64_t step, delay, waited, readings;
  };
  const Case cases[] = {
      {7, 0, 7, 2},
      {1000, 2000000, 2000000, 2001},
      {3, 10, 12, 5},
      {5000000, 2000000, 5000000, 2},
  };
  for (const Case& c : cases) {
    Now = kMax - 10;  // the difference, not the reading, counts
    Step = c.step;
    Readings = 0;
    EXPECT_EQ(clock_delay(c.delay, stepping_clock), c.waited) << c.step << " " << c.delay;
    EXPECT_EQ(Readings, c.readings);
  }
}

}  // namespace
}  // namespace qorven
