// The virtual clock of --fixed-step: time moves only by a fixed step at
// every present and by the length of every sleep and delay, which then
// return at once, so that an application that animates by time draws the
// same frames on every run and on both hosts.
#ifndef TAVIX_TOOLS_CAPTURE_VIRTUAL_CLOCK_H
#define TAVIX_TOOLS_CAPTURE_VIRTUAL_CLOCK_H

#include <atomic>
#include <cstdint>

#include <tavix/tavix.h>

namespace tavix::capture {

class VirtualClock {
 public:
  // What time_ns reads at the start: one second, as 0 means a failed read.
  static constexpr uint64_t kStartNanoseconds = 1000000000;
  // What time_unix reads at the start: 2000-01-01 00:00:00 UTC.
  static constexpr uint64_t kUnixStartNanoseconds = 946684800ull * 1000000000ull;

  explicit VirtualClock(uint64_t step_nanoseconds) : step_(step_nanoseconds) {}

  void present() { advance(step_); }
  void advance(uint64_t nanoseconds) { elapsed_.fetch_add(nanoseconds); }
  uint64_t nanoseconds() const { return kStartNanoseconds + elapsed_.load(); }
  uint64_t unix_nanoseconds() const { return kUnixStartNanoseconds + elapsed_.load(); }

  // Replaces the clock slots and runtime_sleep of table; tick_rate becomes
  // 1000000000 on both hosts. The sleep still calls the host's sleep for
  // no time, so that other threads take their turns and the main thread
  // serves its dispatch queue. One clock at a time.
  void install(tavix_api& table, const tavix_api& host);

 private:
  uint64_t step_;
  std::atomic<uint64_t> elapsed_{0};
};

// The UTC calendar fields of a time in nanoseconds since 1970.
date_time calendar_time(uint64_t unix_nanoseconds);

}  // namespace tavix::capture

#endif
