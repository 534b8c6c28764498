// The clock slots' arithmetic, apart from the system calls that feed it:
// counter ticks to nanoseconds, the system's 1601-based time to Unix
// nanoseconds, the calendar record, and the busy wait.
#pragma once

#include <tavix/tavix.h>

#include <cstdint>

namespace qorven {

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01, UTC.
inline constexpr uint64_t kUnixEpochIntervals = 116444736000000000ull;

// The fields of the system's calendar time, in its order.
struct SystemTimeFields {
  uint16_t year;
  uint16_t month;
  uint16_t weekday;  // 0 for Sunday
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t milliseconds;
};

using NanosecondClock = uint64_t (*)();

// `elapsed` ticks of a counter running at `rate` ticks a second, in
// nanoseconds: whole seconds and the fraction converted apart, so that the
// product stays in 64 bits. 0 for a rate of 0.
uint64_t clock_ticks_to_ns(uint64_t elapsed, uint64_t rate);

// Nanoseconds since 1970 of a count of 100-nanosecond intervals since 1601:
// 0 before 1970, the largest value past the year 2554 (where they end).
uint64_t clock_unix_ns(uint64_t intervals_since_1601);

date_time clock_date_time(const SystemTimeFields& fields);

// Spins on `now` (with the processor's spin-wait hint) until at least
// `nanoseconds` have passed since its first reading; returns how many did.
uint64_t clock_delay(uint64_t nanoseconds, NanosecondClock now);

}  // namespace qorven
