// clock_gettime and clock_getres on the table's clocks: the real-time clock
// is time_unix, the monotonic one time_ns.
#include <errno.h>
#include <time.h>

#include "clocks.h"
#include "layer.h"

using tavix::app::Api;
using namespace tavix::stdc;

namespace tavix::stdc {

bool clock_nanoseconds(clockid_t clock, uint64_t& nanoseconds) {
  if (clock == CLOCK_REALTIME)
    nanoseconds = Api->time_unix != nullptr ? Api->time_unix() : 0;
  else if (clock == CLOCK_MONOTONIC)
    nanoseconds = Api->time_ns != nullptr ? Api->time_ns() : 0;
  else
    return false;
  return true;
}

}  // namespace tavix::stdc

extern "C" {

int clock_gettime(clockid_t clock, struct timespec* time) {
  uint64_t nanoseconds = 0;
  if (!clock_nanoseconds(clock, nanoseconds))
    return fail_with(EINVAL);
  // 0 is what both clock slots give when the host cannot read its clock.
  if (nanoseconds == 0)
    return fail_with(EIO);
  time->tv_sec = static_cast<time_t>(nanoseconds / kNanosecondsPerSecond);
  time->tv_nsec = static_cast<long>(nanoseconds % kNanosecondsPerSecond);
  return 0;
}

// C11's form of the real-time clock: `base` on success, 0 on failure.
int timespec_get(struct timespec* time, int base) {
  return base == TIME_UTC && clock_gettime(CLOCK_REALTIME, time) == 0 ? base : 0;
}

// The monotonic clock's tick; the host does not tell the real-time clock's
// own, which is taken to be the same.
int clock_getres(clockid_t clock, struct timespec* resolution) {
  uint64_t ignored = 0;
  if (!clock_nanoseconds(clock, ignored))
    return fail_with(EINVAL);
  if (resolution != nullptr) {
    uint64_t rate = Api->tick_rate != 0 ? Api->tick_rate : kNanosecondsPerSecond;
    uint64_t tick = kNanosecondsPerSecond / rate;
    *resolution = timespec{0, static_cast<long>(tick != 0 ? tick : 1)};
  }
  return 0;
}

}  // extern "C"
