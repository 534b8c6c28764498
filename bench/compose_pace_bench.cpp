// The composition's helpers at 60 presents a second, eight translucent
// full-screen layers a frame: what the helpers' threads spend on the
// processor a frame (the process's time less this thread's), against what
// this thread spends composing a frame alone, without helpers. Between
// frames this thread sleeps to the next 1/60 s, so every cost of helpers
// that wait for work shows in their time. Each case is one row: `/shared`
// with the helpers, `/alone` without; the script divides the two.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>

#include "host_common/compose_row.h"
#include "host_common/framebuffer.h"

namespace qorven::fb {
namespace {

constexpr int64_t kFrameNanoseconds = 1000000000 / 60;

int64_t clock_ns(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void sleep_until(int64_t monotonic_ns) {
  const timespec until{time_t(monotonic_ns / 1000000000), long(monotonic_ns % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
  }
}

void BM_ComposeAt60Hz(benchmark::State& state, bool alone) {
  framebuffer_init(kBaseFillLinux);
  const size_t helpers = alone ? compose_helpers_restart(0) : 0;
  for (int i = 0; i < 8; ++i) {
    const int32_t layer = layer_create(kDisplayWidth, kDisplayHeight);
    std::fill_n(Layers[layer].pixels, kDisplayWidth * kDisplayHeight, 0x80406080u);
  }
  compose_layers();
  int64_t composing = 0;
  int64_t next_frame = clock_ns(CLOCK_MONOTONIC);
  const int64_t process_start = clock_ns(CLOCK_PROCESS_CPUTIME_ID);
  const int64_t thread_start = clock_ns(CLOCK_THREAD_CPUTIME_ID);
  for (auto _ : state) {
    next_frame += kFrameNanoseconds;
    sleep_until(next_frame);
    const int64_t before = clock_ns(CLOCK_THREAD_CPUTIME_ID);
    compose_layers();
    benchmark::DoNotOptimize(Display[0]);
    composing += clock_ns(CLOCK_THREAD_CPUTIME_ID) - before;
  }
  const int64_t process = clock_ns(CLOCK_PROCESS_CPUTIME_ID) - process_start;
  const int64_t thread = clock_ns(CLOCK_THREAD_CPUTIME_ID) - thread_start;
  const double frames = double(state.iterations());
  state.counters["compose_cpu_us"] = double(composing) / frames / 1000;
  state.counters["helpers_cpu_us"] = double(process - thread) / frames / 1000;
  if (alone)
    compose_helpers_restart(helpers);
  framebuffer_cleanup();
}

BENCHMARK_CAPTURE(BM_ComposeAt60Hz, shared, false)->Iterations(180)->UseRealTime();
BENCHMARK_CAPTURE(BM_ComposeAt60Hz, alone, true)->Iterations(180)->UseRealTime();

}  // namespace
}  // namespace qorven::fb
