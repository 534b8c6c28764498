#include "clock.h"

#include <cstring>

#include "clock_arithmetic.h"
#include "host_run.h"

namespace qorven {

int64_t CounterStart = 0;
int64_t CounterRate = 0;
CounterQuery CounterRead = nullptr;

namespace {

constexpr int64_t kTickCountRate = 1000;

uint64_t clock_read() {
  LARGE_INTEGER count{};
  if (CounterRead != nullptr && CounterRead(&count))
    return static_cast<uint64_t>(count.QuadPart);
  return GetTickCount64();
}

bool clock_fill_table(HostRun& run) {
  if (clock_start(kPerformanceCounter))
    run.offered |= SERVICE_CLOCK;
  run.api.runtime_sleep = runtime_sleep;
  run.api.time_ticks = time_ticks;
  run.api.tick_rate = static_cast<uint64_t>(CounterRate);
  run.api.time_ns = time_ns;
  run.api.time_delay = time_delay;
  run.api.time_now = time_now;
  run.api.time_unix = time_unix;
  return true;
}

}  // namespace

extern const HostSubsystem ClockSubsystem{nullptr, clock_fill_table, nullptr, nullptr};

bool clock_start(const CounterQueries& queries) {
  LARGE_INTEGER rate{};
  LARGE_INTEGER start{};
  if (queries.frequency(&rate) && rate.QuadPart > 0 && queries.counter(&start)) {
    CounterRead = queries.counter;
    CounterRate = rate.QuadPart;
    CounterStart = start.QuadPart;
    return true;
  }
  CounterRead = nullptr;
  CounterRate = kTickCountRate;
  CounterStart = static_cast<int64_t>(GetTickCount64());
  return false;
}

TAVIX_CALL void runtime_sleep(uint32_t milliseconds) {
  Sleep(milliseconds);
}

TAVIX_CALL uint64_t time_ticks() {
  return clock_read() - static_cast<uint64_t>(CounterStart);
}

TAVIX_CALL uint64_t time_ns() {
  return clock_ticks_to_ns(time_ticks(), static_cast<uint64_t>(CounterRate));
}

TAVIX_CALL uint64_t time_delay(uint64_t nanoseconds) {
  return clock_delay(nanoseconds, time_ns);
}

TAVIX_CALL int32_t time_now(date_time* record) {
  if (record == nullptr)
    return -1;
  SYSTEMTIME now{};
  GetSystemTime(&now);
  const date_time filled =
      clock_date_time({now.wYear, now.wMonth, now.wDayOfWeek, now.wDay, now.wHour, now.wMinute,
                       now.wSecond, now.wMilliseconds});
  // The application's record may sit at any address.
  std::memcpy(record, &filled, sizeof filled);
  return 0;
}

TAVIX_CALL uint64_t time_unix() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return clock_unix_ns(uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime);
}

}  // namespace qorven
