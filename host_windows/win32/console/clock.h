// The clocks: the performance counter read from start, the system time,
// the busy delay and the system sleep.
#pragma once

#include <windows.h>

#include <tavix/tavix.h>

#include <cstdint>

namespace qorven {

// Origin and rate of every clock slot. Without a performance counter they
// are the system's millisecond tick count and 1000, so that sleeps and
// delays still end; SERVICE_CLOCK is then not offered.
extern int64_t CounterStart;
extern int64_t CounterRate;

using CounterQuery = BOOL(WINAPI*)(LARGE_INTEGER* value);

struct CounterQueries {
  CounterQuery frequency;
  CounterQuery counter;
};

// Reads the counter; null while the tick count stands in for it.
extern CounterQuery CounterRead;

// The system's performance-counter calls.
inline constexpr CounterQueries kPerformanceCounter{QueryPerformanceFrequency,
                                                    QueryPerformanceCounter};

// Fixes origin and rate; true when the performance counter serves them.
bool clock_start(const CounterQueries& queries);

TAVIX_CALL void runtime_sleep(uint32_t milliseconds);
TAVIX_CALL uint64_t time_ticks();
TAVIX_CALL uint64_t time_ns();
TAVIX_CALL uint64_t time_delay(uint64_t nanoseconds);
TAVIX_CALL int32_t time_now(date_time* record);
TAVIX_CALL uint64_t time_unix();

}  // namespace qorven
