// Costs of the fiber layer and of a scheduler turn.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>

#include "fiber.h"
#include "thread.h"

namespace {

using namespace qorven;

void bounce(void* home) {
  // A later switch into this fiber resumes after the switch below, so the loop is what sends it
  // home again; one benchmark iteration is thus two switches.
  for (;;) {
    platform::fiber_switch(static_cast<platform::Fiber*>(home));
  }
}

void BM_FiberSwitchRoundTrip(benchmark::State& state) {
  // The thread has to be a fiber itself before `bounce` can be given `home` to return to.
  platform::Fiber* home = platform::fiber_convert_thread(true);
  platform::Fiber* other = platform::fiber_create(65536, 65536, true, bounce, home);
  for (auto _ : state) {
    platform::fiber_switch(other);
  }
  // `other` is deleted while suspended inside its loop, with the thread running on `home`.
  platform::fiber_delete(other);
  platform::fiber_convert_back();
}
BENCHMARK(BM_FiberSwitchRoundTrip);

void never_runs(void*) {}

void BM_FiberCreateDeletePooled(benchmark::State& state) {
  for (auto _ : state) {
    // Nothing switches to this fiber, so creation and deletion alone are timed.
    platform::Fiber* fiber = platform::fiber_create(65536, 65536, true, never_runs, nullptr);
    benchmark::DoNotOptimize(fiber);
    platform::fiber_delete(fiber);
  }
}
BENCHMARK(BM_FiberCreateDeletePooled);

TAVIX_CALL void ignore_report(const char*) {}
TAVIX_CALL uint64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}
TAVIX_CALL void sleep_ms(uint32_t milliseconds) {
  // The split keeps the nanoseconds below one billion: 1500 ms becomes 1 s and 500,000,000 ns.
  const timespec pause{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000};
  nanosleep(&pause, nullptr);
}
TAVIX_CALL uint64_t yield_forever(void*) {
  for (;;) {
    thread_yield();
  }
  return 0;
}

// One iteration is two turns: main to the worker and back.
void BM_ThreadYieldBetweenTwoFibers(benchmark::State& state) {
  thread_initialize(ignore_report, monotonic_ns, sleep_ms);
  // The worker exists before timing starts, so that the main thread's yields have a partner.
  thread_create(yield_forever, nullptr, 0);
  for (auto _ : state) {
    thread_yield();
  }
  thread_cleanup();
}
BENCHMARK(BM_ThreadYieldBetweenTwoFibers);

}  // namespace
