// Application mutexes and conditions. Condition waits run in short slices so
// that they notice the shutdown, and on the main thread they serve dispatch.
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#include "host.h"
#include "workers.h"

namespace qorven {
namespace {

constexpr uint64_t kSliceNanoseconds = 100000000;

// The owner is kept so that a relock by the holder and an unlock by anyone
// else are refused instead of hanging or releasing someone else's lock.
struct HostMutex {
  pthread_mutex_t mutex;
  std::atomic<pthread_t> owner;
};

struct HostCondition {
  pthread_cond_t cond;
  HostCondition* next;
  // Threads inside condition_wait; destroying the condition under them
  // would free memory they still sleep on.
  uint32_t waiters;
};

HostCondition* HostConditions = nullptr;
// Counts the host's broadcasts of every condition. The host broadcasts
// without the application's mutex, so one can land between two slices;
// a waiter compares the count across the slice so that none is lost.
uint64_t HostBroadcasts = 0;

HostMutex* as_mutex(tavix_handle handle) {
  return reinterpret_cast<HostMutex*>(handle);
}
HostCondition* as_condition(tavix_handle handle) {
  return reinterpret_cast<HostCondition*>(handle);
}

bool held_by_caller(const HostMutex& m) {
  return pthread_equal(m.owner.load(std::memory_order_relaxed), pthread_self()) != 0;
}
void claim(HostMutex& m) {
  m.owner.store(pthread_self(), std::memory_order_relaxed);
}
void disown(HostMutex& m) {
  m.owner.store(pthread_t{}, std::memory_order_relaxed);
}

// A worker that had to wait for the mutex with the turn in hand could stall
// for good: the holder may be a worker waiting for that very turn. So a
// contended lock hands the turn on like every other blocking host call.
int wait_for_mutex(HostMutex& m) {
  if (current_thread() == kMainThreadSlot)
    return pthread_mutex_lock(&m.mutex);
  worker_block_begin();
  int status = pthread_mutex_lock(&m.mutex);
  // The mutex is held whatever the turn wait says, so the lock stands.
  worker_block_end();
  return status;
}

int32_t lock_mutex(HostMutex& m) {
  if (held_by_caller(m))
    return -1;
  int status = pthread_mutex_trylock(&m.mutex);
  if (status == EBUSY)
    status = wait_for_mutex(m);
  if (status != 0)
    return -1;
  claim(m);
  return 0;
}

int32_t unlock_mutex(HostMutex& m) {
  if (!held_by_caller(m))
    return -1;
  disown(m);
  if (pthread_mutex_unlock(&m.mutex) != 0) {
    claim(m);
    return -1;
  }
  return 0;
}

TAVIX_CALL tavix_handle mutex_create() {
  auto* m = new (std::nothrow) HostMutex{};
  if (m == nullptr)
    return 0;
  if (pthread_mutex_init(&m->mutex, nullptr) != 0) {
    delete m;
    return 0;
  }
  return reinterpret_cast<tavix_handle>(m);
}

TAVIX_CALL int32_t mutex_destroy(tavix_handle handle) {
  if (handle == 0)
    return -1;
  HostMutex* m = as_mutex(handle);
  // A locked mutex stays as it is; trying first keeps the system from
  // being asked to destroy a mutex that someone holds.
  if (pthread_mutex_trylock(&m->mutex) != 0)
    return -1;
  pthread_mutex_unlock(&m->mutex);
  if (pthread_mutex_destroy(&m->mutex) != 0)
    return -1;
  delete m;
  return 0;
}

TAVIX_CALL int32_t mutex_lock(tavix_handle handle) {
  return handle == 0 ? -1 : lock_mutex(*as_mutex(handle));
}

TAVIX_CALL int32_t mutex_unlock(tavix_handle handle) {
  return handle == 0 ? -1 : unlock_mutex(*as_mutex(handle));
}

TAVIX_CALL tavix_handle condition_create() {
  auto* c = static_cast<HostCondition*>(std::calloc(1, sizeof(HostCondition)));
  if (c == nullptr)
    return 0;
  if (pthread_cond_init(&c->cond, nullptr) != 0) {
    std::free(c);
    return 0;
  }
  GateLock gate;
  c->next = HostConditions;
  HostConditions = c;
  return reinterpret_cast<tavix_handle>(c);
}

// Gate held. Takes `c` off the list unless it is not there or still waited on.
bool unlink_condition_locked(HostCondition* c) {
  for (HostCondition** link = &HostConditions; *link != nullptr; link = &(*link)->next) {
    if (*link != c)
      continue;
    if (c->waiters != 0)
      return false;
    *link = c->next;
    return true;
  }
  return false;
}

TAVIX_CALL int32_t condition_destroy(tavix_handle handle) {
  if (handle == 0)
    return -1;
  HostCondition* c = as_condition(handle);
  {
    GateLock gate;
    if (!unlink_condition_locked(c))
      return -1;
  }
  if (pthread_cond_destroy(&c->cond) != 0) {
    GateLock gate;
    c->next = HostConditions;
    HostConditions = c;
    return -1;
  }
  std::free(c);
  return 0;
}

TAVIX_CALL int32_t condition_signal(tavix_handle handle) {
  if (handle == 0)
    return -1;
  return pthread_cond_signal(&as_condition(handle)->cond) == 0 ? 0 : -1;
}

TAVIX_CALL int32_t condition_broadcast(tavix_handle handle) {
  if (handle == 0)
    return -1;
  return pthread_cond_broadcast(&as_condition(handle)->cond) == 0 ? 0 : -1;
}

// Main thread: runs the queued requests with the application mutex released,
// so that a work function may take it.
bool serve_dispatch(HostMutex& m) {
  disown(m);
  pthread_mutex_unlock(&m.mutex);
  poll_dispatch();
  pthread_mutex_lock(&m.mutex);
  claim(m);
  return true;
}

bool stopping_or_note_broadcasts(uint64_t& broadcasts) {
  GateLock gate;
  broadcasts = HostBroadcasts;
  return WorkersStopping != 0;
}

bool broadcast_since(uint64_t broadcasts) {
  GateLock gate;
  return HostBroadcasts != broadcasts;
}

// One slice: the outcome is woken (true) or failure (false); `done` tells
// whether the wait is over.
bool wait_slice(HostCondition& c, HostMutex& m, bool main_thread, bool& done) {
  done = true;
  uint64_t broadcasts = 0;
  if (stopping_or_note_broadcasts(broadcasts))
    return false;
  if (main_thread && dispatch_pending())
    return serve_dispatch(m);
  timespec deadline;
  if (!realtime_deadline(kSliceNanoseconds, deadline))
    return false;
  disown(m);
  int status = pthread_cond_timedwait(&c.cond, &m.mutex, &deadline);
  claim(m);
  if (main_thread && dispatch_pending())
    return serve_dispatch(m);
  if (status == ETIMEDOUT && broadcast_since(broadcasts))
    status = 0;
  done = status != ETIMEDOUT;
  return status == 0;
}

bool wait_in_slices(HostCondition& c, HostMutex& m, bool main_thread) {
  bool done = false;
  bool woken = false;
  while (!done)
    woken = wait_slice(c, m, main_thread, done);
  return woken;
}

void enter_wait(HostCondition& c) {
  GateLock gate;
  ++c.waiters;
}

void leave_wait(HostCondition& c) {
  GateLock gate;
  --c.waiters;
}

TAVIX_CALL int32_t condition_wait(tavix_handle cond_handle, tavix_handle mutex_handle) {
  if (cond_handle == 0 || mutex_handle == 0)
    return -1;
  HostCondition& c = *as_condition(cond_handle);
  HostMutex& m = *as_mutex(mutex_handle);
  // Waiting needs the caller's own lock; anything else would be undefined.
  if (!held_by_caller(m))
    return -1;
  bool main_thread = current_thread() == kMainThreadSlot;
  if (main_thread) {
    workers_release();
  } else {
    worker_block_begin();
  }
  enter_wait(c);
  bool woken = wait_in_slices(c, m, main_thread);
  leave_wait(c);
  if (!main_thread && worker_block_end() != 0)
    return -1;
  if (workers_stopping())
    return -1;
  return woken ? 0 : -1;
}

}  // namespace

void conditions_broadcast_all_locked() {
  ++HostBroadcasts;
  for (HostCondition* c = HostConditions; c != nullptr; c = c->next) {
    pthread_cond_broadcast(&c->cond);
  }
}

void sync_fill_table(tavix_api& api) {
  api.mutex_create = mutex_create;
  api.mutex_destroy = mutex_destroy;
  api.mutex_lock = mutex_lock;
  api.mutex_unlock = mutex_unlock;
  api.condition_create = condition_create;
  api.condition_destroy = condition_destroy;
  api.condition_wait = condition_wait;
  api.condition_signal = condition_signal;
  api.condition_broadcast = condition_broadcast;
}

}  // namespace qorven
