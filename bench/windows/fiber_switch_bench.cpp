// Fiber switches through the system's fibers, and scheduler turns on them:
// the Windows tree's counterpart of bench/fiber_bench.cpp. Prints the median
// of 15 batches, in nanoseconds per operation, by the performance counter,
// and the thread's processor time per operation over all of them (on a
// loaded machine the steadier figure).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fiber.h"
#include "thread.h"

namespace {

using namespace qorven;

constexpr int kBatches = 15;
constexpr int kOperations = 200000;

double counter_seconds() {
  LARGE_INTEGER rate{};
  LARGE_INTEGER now{};
  QueryPerformanceFrequency(&rate);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(rate.QuadPart);
}

// User and kernel time of the calling thread, in seconds.
double thread_seconds() {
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

template <typename Operation>
void measure(const char* name, Operation operation) {
  std::vector<double> batches;
  const double processor_start = thread_seconds();
  for (int batch = 0; batch < kBatches; ++batch) {
    const double start = counter_seconds();
    for (int count = 0; count < kOperations; ++count)
      operation();
    batches.push_back((counter_seconds() - start) * 1e9 / kOperations);
  }
  const double processor_ns =
      (thread_seconds() - processor_start) * 1e9 / (double{kBatches} * kOperations);
  std::nth_element(batches.begin(), batches.begin() + kBatches / 2, batches.end());
  std::printf("%s: %.1f ns (processor time %.1f ns)\n", name, batches[kBatches / 2], processor_ns);
}

void bounce(void* home) {
  for (;;)
    platform::fiber_switch(static_cast<platform::Fiber*>(home));
}

void ignore_report(const char*) {}
uint64_t counter_ns() {
  return static_cast<uint64_t>(counter_seconds() * 1e9);
}
void sleep_ms(uint32_t milliseconds) {
  Sleep(milliseconds);
}
uint64_t yield_forever(void*) {
  for (;;)
    windows::thread_yield();
}

}  // namespace

int main() {
  platform::Fiber* home = platform::fiber_convert_thread(true);
  platform::Fiber* other = platform::fiber_create(65536, 65536, true, bounce, home);
  measure("fiber switch round trip", [other] { platform::fiber_switch(other); });
  platform::fiber_delete(other);
  platform::fiber_convert_back();

  windows::thread_initialize(ignore_report, counter_ns, sleep_ms);
  windows::thread_create(yield_forever, nullptr, 0);
  measure("thread_yield between two fibers (two turns)", [] { windows::thread_yield(); });
  windows::thread_cleanup();
  return 0;
}
