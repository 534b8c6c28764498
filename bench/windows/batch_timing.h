// Medians of batches of an operation, by the performance counter, and the
// thread's processor time per operation over all of them (on a loaded
// machine the steadier figure): how the Windows tree's timing programs
// measure, since Google Benchmark has no mingw-w64 build on Debian.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace tavix::bench {

inline double counter_seconds() {
  LARGE_INTEGER rate{};
  LARGE_INTEGER now{};
  QueryPerformanceFrequency(&rate);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(rate.QuadPart);
}

// User and kernel time of the calling thread, in seconds.
inline double thread_seconds() {
  FILETIME created{};
  FILETIME ended{};
  FILETIME kernel{};
  FILETIME user{};
  GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
  const auto intervals = [](const FILETIME& time) {
    return static_cast<double>(uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime);
  };
  return (intervals(kernel) + intervals(user)) * 1e-7;
}

// Prints "name: median (processor time)" in nanoseconds per operation.
template <typename Operation>
void measure(const char* name, int batches, int operations, Operation operation) {
  std::vector<double> per_operation;
  const double processor_start = thread_seconds();
  for (int batch = 0; batch < batches; ++batch) {
    const double start = counter_seconds();
    for (int count = 0; count < operations; ++count)
      operation();
    per_operation.push_back((counter_seconds() - start) * 1e9 / operations);
  }
  const double processor_ns =
      (thread_seconds() - processor_start) * 1e9 / (double(batches) * operations);
  std::nth_element(per_operation.begin(), per_operation.begin() + batches / 2, per_operation.end());
  std::printf("%s: %.1f ns (processor time %.1f ns)\n", name, per_operation[batches / 2],
              processor_ns);
  std::fflush(stdout);
}

}  // namespace tavix::bench
