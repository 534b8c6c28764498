// A case timed against its reference in the same run: the two alternate
// iteration by iteration, so that load elsewhere on the machine weighs on
// both alike, and the case prints the ratio of their times.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace tavix::bench {

// Register the case with UseManualTime(): its time is the subject's alone;
// the counters give the reference's time per iteration and the ratio.
template <typename Subject, typename Reference>
void time_against(benchmark::State& state, Subject subject, Reference reference) {
  using Clock = std::chrono::steady_clock;
  Clock::duration subject_total{};
  Clock::duration reference_total{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    reference();
    const Clock::time_point middle = Clock::now();
    subject();
    const Clock::time_point end = Clock::now();
    reference_total += middle - start;
    subject_total += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(end - middle).count());
  }
  const double iterations = double(state.iterations());
  state.counters["reference_us"] =
      std::chrono::duration<double, std::micro>(reference_total).count() / iterations;
  state.counters["ratio"] = double(subject_total.count()) / double(reference_total.count());
}

}  // namespace tavix::bench
