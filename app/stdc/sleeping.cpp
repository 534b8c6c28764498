// sleep, usleep, nanosleep, clock_nanosleep and sched_yield on the table's
// sleep, which lets other application threads run meanwhile. It counts
// whole milliseconds, so shorter sleeps last a millisecond.
#include <errno.h>
#include <sched.h>
#include <stdint.h>
#include <time.h>
#include <unistd.h>

#include "clocks.h"
#include "layer.h"

using tavix::app::Api;
using namespace tavix::stdc;

namespace tavix::stdc {

namespace {

constexpr uint64_t kNanosecondsPerMillisecond = 1000000u;
constexpr uint64_t kLongestSleep = UINT32_MAX;

void sleep_milliseconds_rounded_up(uint64_t nanoseconds) {
  uint64_t milliseconds = nanoseconds / kNanosecondsPerMillisecond +
                          (nanoseconds % kNanosecondsPerMillisecond != 0 ? 1 : 0);
  while (milliseconds > 0) {
    uint64_t piece = milliseconds < kLongestSleep ? milliseconds : kLongestSleep;
    Api->runtime_sleep(static_cast<uint32_t>(piece));
    milliseconds -= piece;
  }
}

bool valid(const timespec& time) {
  return time.tv_sec >= 0 && time.tv_nsec >= 0 &&
         static_cast<uint64_t>(time.tv_nsec) < kNanosecondsPerSecond;
}

uint64_t nanoseconds_of(const timespec& time) {
  constexpr uint64_t kMostSeconds = UINT64_MAX / kNanosecondsPerSecond - 1;
  uint64_t seconds = static_cast<uint64_t>(time.tv_sec);
  if (seconds > kMostSeconds)
    return UINT64_MAX;
  return seconds * kNanosecondsPerSecond + static_cast<uint64_t>(time.tv_nsec);
}

}  // namespace

// The host's sleep may end early by its clock; the monotonic clock, where
// it can be read, tops it up.
void sleep_nanoseconds(uint64_t nanoseconds) {
  uint64_t start = Api->time_ns != nullptr ? Api->time_ns() : 0;
  sleep_milliseconds_rounded_up(nanoseconds);
  if (start == 0)
    return;
  for (uint64_t now = Api->time_ns(); now - start < nanoseconds; now = Api->time_ns())
    sleep_milliseconds_rounded_up(nanoseconds - (now - start));
}

}  // namespace tavix::stdc

extern "C" {

unsigned sleep(unsigned seconds) {
  sleep_nanoseconds(seconds * kNanosecondsPerSecond);
  return 0;
}

int usleep(useconds_t microseconds) {
  sleep_nanoseconds(static_cast<uint64_t>(microseconds) * 1000u);
  return 0;
}

// Nothing interrupts a sleep, so nothing remains of it.
int nanosleep(const struct timespec* request, struct timespec* remaining) {
  if (request == nullptr || !valid(*request))
    return fail_with(EINVAL);
  sleep_nanoseconds(nanoseconds_of(*request));
  if (remaining != nullptr)
    *remaining = timespec{0, 0};
  return 0;
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* request,
                    struct timespec* remaining) {
  uint64_t now = 0;
  if (request == nullptr || !valid(*request) || !clock_nanoseconds(clock, now))
    return EINVAL;
  uint64_t length = nanoseconds_of(*request);
  if ((flags & TIMER_ABSTIME) != 0) {
    if (now == 0)
      return EIO;
    length = length > now ? length - now : 0;
  }
  sleep_nanoseconds(length);
  if (remaining != nullptr && (flags & TIMER_ABSTIME) == 0)
    *remaining = timespec{0, 0};
  return 0;
}

// A sleep of nothing rather than the table's yield: on the Linux host the
// main thread's yield does not let held workers start, and a main thread
// that waits for one by yielding would wait for good.
int sched_yield(void) {
  Api->runtime_sleep(0);
  return 0;
}

}  // extern "C"
