/*
 * Guards state shared between threads with one host mutex and two host conditions, all made
 * together on first use. Callers enter the gate, look at that state, wait, broadcast or pause as
 * it demands, and leave. A failed creation is remembered, so later entries fail too.
 */
#include "thread_gate.h"

#include "clocks.h"

using tavix::app::Api;

namespace tavix::stdc {

namespace {

enum : int { kNotMade, kMaking, kMade, kFailed };
int GateState = kNotMade;
tavix_handle Gate = 0;
tavix_handle Conditions[2] = {};

// The first user makes the gate; others that come meanwhile offer their turn
// until it is there.
bool gate_made() {
  int state = __atomic_load_n(&GateState, __ATOMIC_ACQUIRE);
  if (state == kMade || state == kFailed)
    return state == kMade;
  int expected = kNotMade;
  if (__atomic_compare_exchange_n(&GateState, &expected, kMaking, false, __ATOMIC_ACQ_REL,
                                  __ATOMIC_ACQUIRE)) {
    Gate = Api->mutex_create();
    Conditions[0] = Api->condition_create();
    Conditions[1] = Api->condition_create();
    bool made = Gate != 0 && Conditions[0] != 0 && Conditions[1] != 0;
    // Stored with release after the handles are written, so a thread that reads kMade with acquire
    // also sees them.
    __atomic_store_n(&GateState, made ? kMade : kFailed, __ATOMIC_RELEASE);
    return made;
  }
  while (__atomic_load_n(&GateState, __ATOMIC_ACQUIRE) == kMaking)
    Api->thread_yield();
  return __atomic_load_n(&GateState, __ATOMIC_ACQUIRE) == kMade;
}

}  // namespace

bool gate_enter() {
  return gate_made() && Api->mutex_lock(Gate) == 0;
}

void gate_leave() {
  Api->mutex_unlock(Gate);
}

bool gate_wait(Wake wake) {
  return Api->condition_wait(Conditions[static_cast<int>(wake)], Gate) == 0;
}

void gate_broadcast(Wake wake) {
  Api->condition_broadcast(Conditions[static_cast<int>(wake)]);
}

// Other threads can change the guarded state during the sleep, so the caller must look at it
// again.
void gate_pause() {
  gate_leave();
  Api->runtime_sleep(1);
  Api->mutex_lock(Gate);
}

tavix_handle current_handle() {
  return Api->thread_self();
}

bool valid_deadline(const timespec* deadline) {
  return deadline != nullptr && deadline->tv_sec >= 0 && deadline->tv_nsec >= 0 &&
         static_cast<uint64_t>(deadline->tv_nsec) < kNanosecondsPerSecond;
}

// Expects a deadline that valid_deadline accepts, as negative seconds would become a huge unsigned
// number. A clock that cannot be read counts as passed.
bool deadline_passed(clockid_t clock, const timespec& deadline) {
  uint64_t now = 0;
  if (!clock_nanoseconds(clock, now))
    return true;
  uint64_t seconds = now / kNanosecondsPerSecond;
  uint64_t nanoseconds = now % kNanosecondsPerSecond;
  uint64_t wanted_seconds = static_cast<uint64_t>(deadline.tv_sec);
  return seconds > wanted_seconds ||
         (seconds == wanted_seconds && nanoseconds >= static_cast<uint64_t>(deadline.tv_nsec));
}

}  // namespace tavix::stdc
