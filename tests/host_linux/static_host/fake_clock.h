// Pins a system clock of this test program to a fixed reading, steps it by
// a number of seconds from the system's, or makes it unreadable, for as
// long as the object lives.
#pragma once

#include <ctime>
#include <optional>

namespace qorven::test {

class FakeClock {
 public:
  // `clock` is CLOCK_REALTIME or CLOCK_MONOTONIC; no reading makes it fail.
  FakeClock(clockid_t clock, std::optional<timespec> reading);
  struct Step {
    time_t seconds;
  };
  FakeClock(clockid_t clock, Step step);
  ~FakeClock();
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

 private:
  clockid_t clock_;
};

}  // namespace qorven::test
