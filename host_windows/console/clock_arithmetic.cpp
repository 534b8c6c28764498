/*
 * Converts counter ticks, system time and calendar fields into the units the host reports, and
 * busy-waits on a clock passed in by the caller. The functions share no state.
 */
#include "clock_arithmetic.h"

#include <immintrin.h>

#include <limits>

namespace qorven {
namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000;
constexpr uint64_t kNanosecondsPerInterval = 100;
constexpr uint32_t kNanosecondsPerMillisecond = 1000000;

}  // namespace

uint64_t clock_ticks_to_ns(uint64_t elapsed, uint64_t rate) {
  if (rate == 0)
    return 0;
  // For 25 ticks at rate 10, two whole seconds plus 5 * 1000000000 / 10 give 2500000000.
  return elapsed / rate * kNanosecondsPerSecond + elapsed % rate * kNanosecondsPerSecond / rate;
}

uint64_t clock_unix_ns(uint64_t intervals_since_1601) {
  if (intervals_since_1601 < kUnixEpochIntervals)
    return 0;
  const uint64_t intervals = intervals_since_1601 - kUnixEpochIntervals;
  // Tested before multiplying, so a large count saturates instead of wrapping to a small time.
  if (intervals > std::numeric_limits<uint64_t>::max() / kNanosecondsPerInterval)
    return std::numeric_limits<uint64_t>::max();
  return intervals * kNanosecondsPerInterval;
}

date_time clock_date_time(const SystemTimeFields& fields) {
  date_time record{};
  record.year = fields.year;
  record.month = static_cast<uint8_t>(fields.month);
  record.day = static_cast<uint8_t>(fields.day);
  record.hour = static_cast<uint8_t>(fields.hour);
  record.minute = static_cast<uint8_t>(fields.minute);
  record.second = static_cast<uint8_t>(fields.second);
  record.weekday = static_cast<uint8_t>(fields.weekday);
  record.nanosecond = uint32_t{fields.milliseconds} * kNanosecondsPerMillisecond;
  return record;
}

uint64_t clock_delay(uint64_t nanoseconds, NanosecondClock now) {
  const uint64_t start = now();
  for (;;) {
    // Unsigned subtraction keeps the elapsed time right even if the clock wraps once during the
    // wait.
    const uint64_t waited = now() - start;
    if (waited >= nanoseconds)
      return waited;
    _mm_pause();
  }
}

}  // namespace qorven
