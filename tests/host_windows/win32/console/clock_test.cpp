// The clocks without a performance counter: they count the system's tick
// instead, so that time still moves and a delay still ends.
#include "clock.h"

#include <gtest/gtest.h>

namespace qorven {
namespace {

BOOL WINAPI refuse(LARGE_INTEGER*) {
  return FALSE;
}

BOOL WINAPI zero_rate(LARGE_INTEGER* rate) {
  rate->QuadPart = 0;
  return TRUE;
}

BOOL WINAPI negative_rate(LARGE_INTEGER* rate) {
  rate->QuadPart = -10000000;
  return TRUE;
}

class Clock : public ::testing::Test {
 protected:
  void TearDown() override {
    CounterStart = start;
    CounterRate = rate;
    CounterRead = read;
  }
  const int64_t start = CounterStart;
  const int64_t rate = CounterRate;
  const CounterQuery read = CounterRead;
};

TEST_F(Clock, ThePerformanceCounterServesWhenItWorks) {
  ASSERT_TRUE(clock_start(kPerformanceCounter));
  EXPECT_GT(CounterRate, 0);
  EXPECT_LT(time_ns(), 10000000000u);  // counts from the start just made, however loaded
  EXPECT_GE(time_delay(1000000), 1000000u);
}

TEST_F(Clock, WithoutACounterTheTickCountServes) {
  const CounterQueries broken[] = {{refuse, QueryPerformanceCounter},
                                   {zero_rate, QueryPerformanceCounter},
                                   {negative_rate, QueryPerformanceCounter},
                                   {QueryPerformanceFrequency, refuse}};
  for (const CounterQueries& queries : broken) {
    EXPECT_FALSE(clock_start(queries));
    EXPECT_EQ(CounterRate, 1000);
    EXPECT_EQ(CounterRead, nullptr);
    // Ends only because the stand-in clock moves.
    const uint64_t waited = time_delay(20000000);
    EXPECT_GE(waited, 20000000u);
    EXPECT_EQ(waited % 1000000, 0u) << "millisecond ticks";
    EXPECT_GE(time_ticks(), 20u);
  }
}

}  // namespace
}  // namespace qorven
