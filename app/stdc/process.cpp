// How a ported program's run ends, and its clock.
#include <sys/times.h>
#include <time.h>

#include "layer.h"

namespace {

// clock() counts from the start of the run: processor time is not known to
// the host, and the run is the process's whole life.
uint64_t RunStart = 0;

__attribute__((constructor)) void note_run_start() {
  RunStart = tavix::app::Api->time_ns();
}

constexpr uint64_t kNanosecondsPerTick = 1000000000u / CLOCKS_PER_SEC;

}  // namespace

extern "C" {

// exit() has run the exit functions and flushed stdio by now.
void _exit(int status) {
  tavix::app::end_run(status);
}

clock_t times(struct tms* record) {
  auto ticks = static_cast<clock_t>((tavix::app::Api->time_ns() - RunStart) / kNanosecondsPerTick);
  *record = tms{ticks, 0, 0, 0};
  return ticks;
}

}  // extern "C"
