// pthread mutexes of every type on the layer's gate. A mutex word holds the
// number of its record (0: not made yet, as PTHREAD_MUTEX_INITIALIZER and
// the zero-filled mutexes of GCC's run-time support leave it; only the
// first 4 bytes are used, so those glibc-sized ones fit too).
#include <errno.h>
#include <pthread.h>

#include "mutexes.h"
#include "record_table.h"
#include "thread_gate.h"

namespace tavix::stdc {

namespace {

// Shared by all threads, so it is touched only between gate_enter and gate_leave.
RecordTable<MutexRecord, 4096> Mutexes;

MutexRecord fresh(int type) {
  return MutexRecord{true, type, 0, 0, 0};
}

bool recursive(const MutexRecord& mutex) {
  return mutex.type == PTHREAD_MUTEX_RECURSIVE;
}

// A null deadline waits for as long as it takes. The gate is held from the first look at the
// record to the last change, so no other thread can take the mutex between the test and the
// taking.
int lock(uint32_t* word, const timespec* deadline) {
  if (!gate_enter())
    return EAGAIN;
  int error = 0;
  // A null record comes with its error set; both branches are then passed over and the error is
  // returned after the gate is left.
  MutexRecord* mutex = mutex_record(word, error);
  tavix_handle self = current_handle();
  if (mutex != nullptr && mutex->owner == self) {
    // A normal mutex would hang for good: every type says so instead.
    if (recursive(*mutex))
      ++mutex->depth;
    else
      error = EDEADLK;
  } else if (mutex != nullptr) {
    // Being counted makes mutex_release broadcast and pthread_mutex_destroy refuse with EBUSY
    // while this thread waits.
    ++mutex->waiters;
    // A release wakes all waiters and hands the mutex to none, so each looks at the owner again.
    // The deadline is checked only while the mutex is held: a free one is taken even when the
    // deadline has passed.
    while (mutex->owner != 0 && error == 0) {
      if (deadline == nullptr)
        error = gate_wait(Wake::kMutexReleased) ? 0 : EDEADLK;
      else if (deadline_passed(CLOCK_REALTIME, *deadline))
        error = ETIMEDOUT;
      else
        gate_pause();
    }
    --mutex->waiters;
    // The count of other waiters is carried over. With two waiting, the first to get it leaves 1
    // here, and its unlock then wakes the second.
    if (error == 0)
      *mutex = MutexRecord{true, mutex->type, self, 1, mutex->waiters};
  }
  gate_leave();
  return error;
}

}  // namespace

MutexRecord* mutex_record(uint32_t* word, int& error) {
  return Mutexes.resolve(word, fresh(PTHREAD_MUTEX_DEFAULT), error);
}

// The returned depth lets a condition wait give up a recursive mutex locked 3 times and have
// mutex_take restore the 3.
uint32_t mutex_release(MutexRecord& mutex) {
  uint32_t depth = mutex.depth;
  mutex.owner = 0;
  mutex.depth = 0;
  if (mutex.waiters != 0)
    gate_broadcast(Wake::kMutexReleased);
  return depth;
}

// The caller must not own the mutex, as there is no owner check here and it would wait for itself.
// On false the mutex is not taken.
bool mutex_take(MutexRecord& mutex, tavix_handle self, uint32_t depth) {
  bool woken = true;
  ++mutex.waiters;
  while (mutex.owner != 0 && woken)
    woken = gate_wait(Wake::kMutexReleased);
  --mutex.waiters;
  if (woken) {
    mutex.owner = self;
    mutex.depth = depth;
  }
  return woken;
}

}  // namespace tavix::stdc

using namespace tavix::stdc;

extern "C" {

int pthread_mutexattr_init(pthread_mutexattr_t* attributes) {
  *attributes = pthread_mutexattr_t{};
  attributes->is_initialized = 1;
  attributes->type = PTHREAD_MUTEX_DEFAULT;
  return 0;
}

int pthread_mutexattr_destroy(pthread_mutexattr_t* attributes) {
  attributes->is_initialized = 0;
  return 0;
}

int pthread_mutexattr_settype(pthread_mutexattr_t* attributes, int type) {
  // Relies on NORMAL being the lowest and DEFAULT the highest of the type constants.
  if (type < PTHREAD_MUTEX_NORMAL || type > PTHREAD_MUTEX_DEFAULT)
    return EINVAL;
  attributes->type = type;
  return 0;
}

int pthread_mutexattr_gettype(const pthread_mutexattr_t* attributes, int* type) {
  *type = attributes->type;
  return 0;
}

int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t* attributes) {
  if (!gate_enter())
    return EAGAIN;
  // Number 0 means no record could be made; the word then holds 0 and the call returns EAGAIN.
  uint32_t number =
      Mutexes.make(fresh(attributes != nullptr ? attributes->type : PTHREAD_MUTEX_DEFAULT));
  *mutex = number;
  gate_leave();
  return number != 0 ? 0 : EAGAIN;
}

int pthread_mutex_destroy(pthread_mutex_t* mutex) {
  // A zero word has no record yet, and resolving it would make one just to drop it.
  if (*mutex == 0)
    return 0;
  if (!gate_enter())
    return EAGAIN;
  int error = 0;
  MutexRecord* record = mutex_record(mutex, error);
  if (record != nullptr && (record->owner != 0 || record->waiters != 0))
    error = EBUSY;
  else if (record != nullptr)
    record->used = false;
  if (error == 0)
    *mutex = 0;
  gate_leave();
  return error;
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  return lock(mutex, nullptr);
}

int pthread_mutex_timedlock(pthread_mutex_t* mutex, const struct timespec* deadline) {
  return valid_deadline(deadline) ? lock(mutex, deadline) : EINVAL;
}

int pthread_mutex_trylock(pthread_mutex_t* mutex) {
  if (!gate_enter())
    return EAGAIN;
  int error = 0;
  MutexRecord* record = mutex_record(mutex, error);
  tavix_handle self = current_handle();
  // Takes a free mutex even when others wait for it, and keeps their count so that the unlock
  // still wakes them.
  if (record != nullptr && record->owner == 0)
    *record = MutexRecord{true, record->type, self, 1, record->waiters};
  else if (record != nullptr && record->owner == self && recursive(*record))
    ++record->depth;
  else if (record != nullptr)
    error = EBUSY;
  gate_leave();
  return error;
}

int pthread_mutex_unlock(pthread_mutex_t* mutex) {
  if (!gate_enter())
    return EAGAIN;
  int error = 0;
  MutexRecord* record = mutex_record(mutex, error);
  // Only the unlock that brings the depth to 0 frees the mutex: locked twice, it goes from 2 to 1
  // and stays owned, then to 0 and is released.
  if (record != nullptr && record->owner != current_handle())
    error = EPERM;
  else if (record != nullptr && --record->depth == 0)
    mutex_release(*record);
  gate_leave();
  return error;
}

}  // extern "C"
