// Fiber switches through the system's fibers, and scheduler turns on them:
// the Windows tree's counterpart of bench/fiber_bench.cpp. Prints the median
// of 15 batches in nanoseconds per operation (batch_timing.h).
#include <windows.h>

#include <cstdint>

#include "batch_timing.h"
#include "fiber.h"
#include "thread.h"

namespace {

using namespace qorven;

constexpr int kBatches = 15;
constexpr int kOperations = 200000;

template <typename Operation>
void measure(const char* name, Operation operation) {
  tavix::bench::measure(name, kBatches, kOperations, operation);
}

void bounce(void* home) {
  for (;;)
    platform::fiber_switch(static_cast<platform::Fiber*>(home));
}

void ignore_report(const char*) {}
uint64_t counter_ns() {
  return static_cast<uint64_t>(tavix::bench::counter_seconds() * 1e9);
}
void sleep_ms(uint32_t milliseconds) {
  Sleep(milliseconds);
}
uint64_t yield_forever(void*) {
  for (;;)
    thread_yield();
}

}  // namespace

int main() {
  platform::Fiber* home = platform::fiber_convert_thread(true);
  platform::Fiber* other = platform::fiber_create(65536, 65536, true, bounce, home);
  measure("fiber switch round trip", [other] { platform::fiber_switch(other); });
  platform::fiber_delete(other);
  platform::fiber_convert_back();

  thread_initialize(ignore_report, counter_ns, sleep_ms);
  thread_create(yield_forever, nullptr, 0);
  measure("thread_yield between two fibers (two turns)", [] { thread_yield(); });
  thread_cleanup();
  return 0;
}
