// Clocks, the date and time, delays, and the sleep that hands the worker
// turn on or, on the main thread, serves dispatch while it waits.
#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>

#include "host.h"
#include "record_store.h"
#include "workers.h"

namespace qorven {
namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000;
constexpr uint64_t kNanosecondsPerMillisecond = 1000000;

// Expects a time that is not negative; a negative tv_sec would wrap to a huge unsigned value,
// hence the check in host_unix_nanoseconds.
uint64_t to_nanoseconds(const timespec& t) {
  return static_cast<uint64_t>(t.tv_sec) * kNanosecondsPerSecond + static_cast<uint64_t>(t.tv_nsec);
}

TAVIX_CALL uint64_t host_nanoseconds() {
  return monotonic_nanoseconds();
}

TAVIX_CALL uint64_t host_ticks() {
  return monotonic_nanoseconds();
}

TAVIX_CALL uint64_t host_unix_nanoseconds() {
  timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec < 0)
    return 0;
  return to_nanoseconds(now);
}

// Reports UTC. The record is filled completely before it is stored, so a failure leaves the
// caller's output untouched.
TAVIX_CALL int32_t host_now(date_time* out) {
  if (out == nullptr)
    return -1;
  timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0)
    return -1;
  tm calendar;
  if (gmtime_r(&now.tv_sec, &calendar) == nullptr)
    return -1;
  // tm_year counts from 1900, and tm_mon from 0, which is why the month gets 1 added below.
  int year = calendar.tm_year + 1900;
  if (year < 0 || year > std::numeric_limits<uint16_t>::max())
    return -1;
  date_time record;
  record.year = static_cast<uint16_t>(year);
  record.month = static_cast<uint8_t>(calendar.tm_mon + 1);
  record.day = static_cast<uint8_t>(calendar.tm_mday);
  record.hour = static_cast<uint8_t>(calendar.tm_hour);
  record.minute = static_cast<uint8_t>(calendar.tm_min);
  record.second = static_cast<uint8_t>(calendar.tm_sec);
  record.weekday = static_cast<uint8_t>(calendar.tm_wday);
  record.nanosecond = static_cast<uint32_t>(now.tv_nsec);
  record_store(out, record);
  return 0;
}

// The caller keeps its worker turn: a delay is busy time, not a blocking call.
TAVIX_CALL uint64_t host_delay(uint64_t nanoseconds) {
  sleep_through(to_timespec(nanoseconds));
  return 0;
}

// Gate held on entry and on return.
void serve_dispatch_locked() {
  // poll_dispatch takes the gate itself and runs application work, so it must be called with the
  // gate released. The queue may change meanwhile, and callers have to look again afterwards.
  pthread_mutex_unlock(&WorkerGate);
  poll_dispatch();
  pthread_mutex_lock(&WorkerGate);
}

void main_thread_sleep(uint64_t nanoseconds) {
  workers_release();
  timespec deadline;
  if (!monotonic_deadline(nanoseconds, deadline))
    return;
  GateLock gate;
  for (;;) {
    if (dispatch_pending_locked()) {
      serve_dispatch_locked();
      continue;
    }
    int status = wait_until(MainDispatchReady, WorkerGate, deadline);
    // A request that arrives with the deadline still runs before the sleep ends.
    if (dispatch_pending_locked()) {
      serve_dispatch_locked();
      continue;
    }
    if (status != 0)
      return;
  }
}

void worker_sleep(uint64_t nanoseconds) {
  worker_block_begin();
  sleep_through(to_timespec(nanoseconds));
  worker_block_end();
}

TAVIX_CALL void host_sleep(uint32_t milliseconds) {
  // The constant is 64 bits wide, so the product cannot overflow for any uint32_t.
  uint64_t nanoseconds = milliseconds * kNanosecondsPerMillisecond;
  if (current_thread() == kMainThreadSlot) {
    main_thread_sleep(nanoseconds);
  } else {
    worker_sleep(nanoseconds);
  }
}

}  // namespace

// Splits so that tv_nsec stays below one second, as nanosleep demands: 1500000000 gives 1 s and
// 500000000 ns.
timespec to_timespec(uint64_t nanoseconds) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(nanoseconds / kNanosecondsPerSecond);
  t.tv_nsec = static_cast<long>(nanoseconds % kNanosecondsPerSecond);
  return t;
}

// Returns 0 when the clock fails; deadline_reached treats that value as an expired deadline.
uint64_t monotonic_nanoseconds() {
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
    return 0;
  return to_nanoseconds(now);
}

bool monotonic_deadline(uint64_t nanoseconds, timespec& deadline) {
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
    return false;
  timespec span = to_timespec(nanoseconds);
  deadline.tv_sec = now.tv_sec + span.tv_sec;
  deadline.tv_nsec = now.tv_nsec + span.tv_nsec;
  if (deadline.tv_nsec >= static_cast<long>(kNanosecondsPerSecond)) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= static_cast<long>(kNanosecondsPerSecond);
  }
  return true;
}

int wait_until(pthread_cond_t& cond, pthread_mutex_t& mutex, const timespec& deadline) {
  return pthread_cond_clockwait(&cond, &mutex, CLOCK_MONOTONIC, &deadline);
}

void sleep_through(timespec duration) {
  timespec remaining;
  // A signal cuts nanosleep short, so the loop goes on with the remainder; other errors end the
  // sleep.
  while (nanosleep(&duration, &remaining) != 0 && errno == EINTR)
    duration = remaining;
}

void clock_fill_table(tavix_api& api) {
  api.runtime_sleep = host_sleep;
  api.time_ticks = host_ticks;
  api.time_ns = host_nanoseconds;
  api.time_delay = host_delay;
  api.time_now = host_now;
  api.time_unix = host_unix_nanoseconds;
}

}  // namespace qorven
