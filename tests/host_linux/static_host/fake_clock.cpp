// This program's clock_gettime: the host's calls bind to it, and it asks the
// kernel directly unless a test has pinned the clock.
#include "fake_clock.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace qorven::test {
namespace {

enum class Mode { kSystem, kFixed, kStepped, kUnreadable };

// Atomics: the host and SDL read clocks on threads of their own.
struct Pin {
  std::atomic<Mode> mode{Mode::kSystem};
  std::atomic<time_t> seconds{0};
  std::atomic<long> nanoseconds{0};
};

Pin RealTime;
Pin Monotonic;

Pin* pin_of(clockid_t clock) {
  switch (clock) {
    case CLOCK_REALTIME:
      return &RealTime;
    case CLOCK_MONOTONIC:
      return &Monotonic;
    default:
      return nullptr;
  }
}

Pin& pin_or_abort(clockid_t clock) {
  Pin* pin = pin_of(clock);
  if (pin == nullptr)
    std::abort();
  return *pin;
}

}  // namespace

FakeClock::FakeClock(clockid_t clock, std::optional<timespec> reading) : clock_(clock) {
  Pin& pin = pin_or_abort(clock);
  if (!reading) {
    pin.mode.store(Mode::kUnreadable, std::memory_order_release);
    return;
  }
  pin.seconds.store(reading->tv_sec, std::memory_order_relaxed);
  pin.nanoseconds.store(reading->tv_nsec, std::memory_order_relaxed);
  pin.mode.store(Mode::kFixed, std::memory_order_release);
}

FakeClock::FakeClock(clockid_t clock, Step step) : clock_(clock) {
  Pin& pin = pin_or_abort(clock);
  pin.seconds.store(step.seconds, std::memory_order_relaxed);
  pin.mode.store(Mode::kStepped, std::memory_order_release);
}

FakeClock::~FakeClock() {
  pin_or_abort(clock_).mode.store(Mode::kSystem, std::memory_order_release);
}

}  // namespace qorven::test

extern "C" int clock_gettime(clockid_t clock, timespec* out) noexcept {
  using qorven::test::Mode;
  if (const qorven::test::Pin* pin = qorven::test::pin_of(clock)) {
    switch (pin->mode.load(std::memory_order_acquire)) {
      case Mode::kFixed:
        out->tv_sec = pin->seconds.load(std::memory_order_relaxed);
        out->tv_nsec = pin->nanoseconds.load(std::memory_order_relaxed);
        return 0;
      case Mode::kStepped: {
        const int status = static_cast<int>(syscall(SYS_clock_gettime, clock, out));
        out->tv_sec += pin->seconds.load(std::memory_order_relaxed);
        return status;
      }
      case Mode::kUnreadable:
        errno = EINVAL;
        return -1;
      case Mode::kSystem:
        break;
    }
  }
  return static_cast<int>(syscall(SYS_clock_gettime, clock, out));
}
