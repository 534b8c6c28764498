// pthread conditions on the layer's gate. A condition word holds the number
// of its record (0: not made yet). Each signal or broadcast counts in the
// record and wakes every waiter, which goes back to sleep unless its
// condition's count moved: POSIX lets a signal wake more than one.
#include <errno.h>
#include <pthread.h>

#include "mutexes.h"
#include "record_table.h"
#include "thread_gate.h"

namespace tavix::stdc {

namespace {

struct ConditionRecord {
  bool used;
  clockid_t clock;
  uint64_t signals;
  uint32_t waiters;
};

RecordTable<ConditionRecord, 4096> Conditions;

ConditionRecord fresh(clockid_t clock) {
  return ConditionRecord{true, clock, 0, 0};
}

ConditionRecord* condition_record(uint32_t* word, int& error) {
  return Conditions.resolve(word, fresh(CLOCK_REALTIME), error);
}

// Sleeps until the condition is signalled or the deadline passes.
int sleep_on(ConditionRecord& condition, const timespec* deadline) {
  uint64_t seen = condition.signals;
  while (condition.signals == seen) {
    if (deadline == nullptr) {
      if (!gate_wait(Wake::kConditionSignalled))
        return EDEADLK;
    } else if (deadline_passed(condition.clock, *deadline)) {
      return ETIMEDOUT;
    } else {
      gate_pause();
    }
  }
  return 0;
}

int wait(pthread_cond_t* word, pthread_mutex_t* mutex_word, const timespec* deadline) {
  if (!gate_enter())
    return EAGAIN;
  int error = 0;
  ConditionRecord* condition = condition_record(word, error);
  MutexRecord* mutex = condition != nullptr ? mutex_record(mutex_word, error) : nullptr;
  tavix_handle self = current_handle();
  if (mutex != nullptr && mutex->owner != self)
    error = EPERM;
  if (error != 0) {
    gate_leave();
    return error;
  }
  uint32_t depth = mutex_release(*mutex);
  ++condition->waiters;
  error = sleep_on(*condition, deadline);
  --condition->waiters;
  // The mutex comes back whatever ended the wait, as POSIX has it.
  if (!mutex_take(*mutex, self, depth) && error == 0)
    error = EDEADLK;
  gate_leave();
  return error;
}

int wake(pthread_cond_t* word) {
  // A condition nobody has waited on has no record yet, and no waiter.
  if (*word == 0)
    return 0;
  if (!gate_enter())
    return EAGAIN;
  int error = 0;
  ConditionRecord* condition = condition_record(word, error);
  if (condition != nullptr && condition->waiters != 0) {
    ++condition->signals;
    gate_broadcast(Wake::kConditionSignalled);
  }
  gate_leave();
  return error;
}

}  // namespace

}  // namespace tavix::stdc

using namespace tavix::stdc;

extern "C" {

int pthread_condattr_init(pthread_condattr_t* attributes) {
  *attributes = pthread_condattr_t{};
  attributes->is_initialized = 1;
  attributes->clock = CLOCK_REALTIME;
  return 0;
}

int pthread_condattr_destroy(pthread_condattr_t* attributes) {
  attributes->is_initialized = 0;
  return 0;
}

int pthread_condattr_setclock(pthread_condattr_t* attributes, clockid_t clock) {
  if (clock != CLOCK_REALTIME && clock != CLOCK_MONOTONIC)
    return EINVAL;
  attributes->clock = clock;
  return 0;
}

int pthread_condattr_getclock(const pthread_condattr_t* attributes, clockid_t* clock) {
  *clock = static_cast<clockid_t>(attributes->clock);
  return 0;
}

int pthread_cond_init(pthread_cond_t* condition, const pthread_condattr_t* attributes) {
  if (!gate_enter())
    return EAGAIN;
  *condition = Conditions.make(
      fresh(attributes != nullptr ? static_cast<clockid_t>(attributes->clock) : CLOCK_REALTIME));
  gate_leave();
  return *condition != 0 ? 0 : EAGAIN;
}

int pthread_cond_destroy(pthread_cond_t* condition) {
  if (*condition == 0)
    return 0;
  if (!gate_enter())
    return EAGAIN;
  int error = 0;
  ConditionRecord* record = condition_record(condition, error);
  if (record != nullptr && record->waiters != 0)
    error = EBUSY;
  else if (record != nullptr)
    record->used = false;
  if (error == 0)
    *condition = 0;
  gate_leave();
  return error;
}

int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
  return wait(condition, mutex, nullptr);
}

int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex,
                           const struct timespec* deadline) {
  return valid_deadline(deadline) ? wait(condition, mutex, deadline) : EINVAL;
}

int pthread_cond_signal(pthread_cond_t* condition) {
  return wake(condition);
}

int pthread_cond_broadcast(pthread_cond_t* condition) {
  return wake(condition);
}

}  // extern "C"
