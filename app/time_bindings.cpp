// newlib's time of day on the host's time_unix slot.
#include <errno.h>
#include <sys/time.h>

#include "runtime.h"

extern "C" int gettimeofday(struct timeval* time, void*) {
  const tavix_api* api = tavix::app::Api;
  uint64_t nanoseconds = api->time_unix != nullptr ? api->time_unix() : 0;
  if (nanoseconds == 0) {
    errno = EIO;
    return -1;
  }
  // Like glibc, a null record only asks whether the clock works.
  if (time != nullptr) {
    time->tv_sec = static_cast<time_t>(nanoseconds / 1000000000u);
    time->tv_usec = static_cast<suseconds_t>((nanoseconds % 1000000000u) / 1000u);
  }
  return 0;
}
