#include "virtual_clock.h"

namespace tavix::capture {
namespace {

VirtualClock* Clock = nullptr;
TAVIX_CALL void (*HostSleep)(uint32_t) = nullptr;

constexpr uint64_t kNanosecondsPerMillisecond = 1000000;

TAVIX_CALL uint64_t virtual_ticks() {
  return Clock->nanoseconds();
}

TAVIX_CALL uint64_t virtual_delay(uint64_t nanoseconds) {
  Clock->advance(nanoseconds);
  return nanoseconds;
}

TAVIX_CALL int32_t virtual_now(date_time* out) {
  if (out == nullptr)
    return -1;
  *out = calendar_time(Clock->unix_nanoseconds());
  return 0;
}

TAVIX_CALL uint64_t virtual_unix() {
  return Clock->unix_nanoseconds();
}

TAVIX_CALL void virtual_sleep(uint32_t milliseconds) {
  Clock->advance(uint64_t{milliseconds} * kNanosecondsPerMillisecond);
  HostSleep(0);
}

}  // namespace

void VirtualClock::install(tavix_api& table, const tavix_api& host) {
  Clock = this;
  HostSleep = host.runtime_sleep;
  table.time_ticks = virtual_ticks;
  table.tick_rate = 1000000000;
  table.time_ns = virtual_ticks;
  table.time_delay = virtual_delay;
  table.time_now = virtual_now;
  table.time_unix = virtual_unix;
  if (HostSleep != nullptr)
    table.runtime_sleep = virtual_sleep;
}

date_time calendar_time(uint64_t unix_nanoseconds) {
  const uint64_t seconds = unix_nanoseconds / 1000000000;
  const int64_t days = static_cast<int64_t>(seconds / 86400);
  const uint64_t of_day = seconds % 86400;
  // Days to civil date (proleptic Gregorian), from the era of 400 years.
  const int64_t shifted = days + 719468;
  const int64_t era = shifted / 146097;
  const int64_t of_era = shifted - era * 146097;
  const int64_t year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
  const int64_t of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t month_index = (5 * of_year + 2) / 153;
  const int64_t day = of_year - (153 * month_index + 2) / 5 + 1;
  const int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
  const int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  date_time out{};
  out.year = static_cast<uint16_t>(year);
  out.month = static_cast<uint8_t>(month);
  out.day = static_cast<uint8_t>(day);
  out.hour = static_cast<uint8_t>(of_day / 3600);
  out.minute = static_cast<uint8_t>(of_day / 60 % 60);
  out.second = static_cast<uint8_t>(of_day % 60);
  // 1970-01-01 was a Thursday.
  out.weekday = static_cast<uint8_t>((days + 4) % 7);
  out.nanosecond = static_cast<uint32_t>(unix_nanoseconds % 1000000000);
  return out;
}

}  // namespace tavix::capture
