// Application mutexes and conditions. Condition waits run in short slices so
// that they notice the shutdown, and on the main thread they serve dispatch.
#include <pthread.h>

#include <atomic>
#include <cerrno>

#include "futex_lock.h"
#include "handle_table.h"
#include "host.h"
#include "workers.h"

namespace qorven {
namespace {

constexpr uint64_t kSliceNanoseconds = 100000000;

// The owner is kept so that a relock by the holder and an unlock by anyone
// else are refused instead of hanging or releasing someone else's lock.
struct HostMutex {
  FutexLock lock;
  std::atomic<const void*> owner;
};

struct HostCondition {
  pthread_cond_t cond;
  // Taken by every wake-up and by a waiter from its last look at `wakes`
  // until it sleeps, so that no wake-up falls between the two.
  pthread_mutex_t inner;
  // The list of every live condition, doubly linked so that one leaves it
  // in constant time.
  HostCondition* prev;
  HostCondition* next;
  // Threads inside condition_wait; destroying the condition under them
  // would destroy what they still sleep on.
  uint32_t waiters;
  // Every signal and broadcast, the host's own included. A wake-up that
  // meets the end of a wait slice can find nobody waiting; a waiter compares
  // the count across its slices so that none is lost.
  std::atomic<uint64_t> wakes;
};

// Kind tags in the handles' low byte: 'm' and 'c'.
HandleTable<HostMutex, 0x6D> Mutexes;
HandleTable<HostCondition, 0x63> Conditions;
HostCondition* HostConditions = nullptr;

// A thread's mark, read without a call; its address tells the threads apart.
thread_local char ThreadMark;

bool held_by_caller(const HostMutex& m) {
  return m.owner.load(std::memory_order_relaxed) == &ThreadMark;
}
void claim(HostMutex& m) {
  m.owner.store(&ThreadMark, std::memory_order_relaxed);
}
void disown(HostMutex& m) {
  m.owner.store(nullptr, std::memory_order_relaxed);
}
void release(HostMutex& m) {
  disown(m);
  m.lock.unlock();
}
void take(HostMutex& m) {
  m.lock.lock();
  claim(m);
}

// A worker that had to wait for the mutex with the turn in hand could stall
// for good: the holder may be a worker waiting for that very turn. So a
// contended lock hands the turn on like every other blocking host call.
// In the Microsoft convention, like the lock's sleeping half.
[[gnu::noinline]] TAVIX_CALL void wait_for_mutex(HostMutex& m) {
  if (current_thread() == kMainThreadSlot) {
    m.lock.lock_contended();
    return;
  }
  worker_block_begin();
  m.lock.lock_contended();
  // The mutex is held whatever the turn wait says, so the lock stands.
  worker_block_end();
}

int32_t lock_mutex(HostMutex& m) {
  if (held_by_caller(m))
    return -1;
  if (!m.lock.try_lock())
    wait_for_mutex(m);
  claim(m);
  return 0;
}

int32_t unlock_mutex(HostMutex& m) {
  if (!held_by_caller(m))
    return -1;
  release(m);
  return 0;
}

TAVIX_CALL tavix_handle mutex_create() {
  tavix_handle handle = 0;
  HostMutex* m = Mutexes.reserve(handle);
  if (m == nullptr)
    return 0;
  disown(*m);
  Mutexes.publish(handle);
  return handle;
}

TAVIX_CALL int32_t mutex_destroy(tavix_handle handle) {
  HostMutex* m = Mutexes.find(handle);
  if (m == nullptr)
    return -1;
  // A locked mutex stays as it is and usable.
  if (!m->lock.try_lock())
    return -1;
  bool retired = Mutexes.retire(handle);
  m->lock.unlock();
  if (!retired)
    return -1;
  Mutexes.recycle(handle);
  return 0;
}

TAVIX_CALL int32_t mutex_lock(tavix_handle handle) {
  HostMutex* m = Mutexes.find(handle);
  return m == nullptr ? -1 : lock_mutex(*m);
}

TAVIX_CALL int32_t mutex_unlock(tavix_handle handle) {
  HostMutex* m = Mutexes.find(handle);
  return m == nullptr ? -1 : unlock_mutex(*m);
}

// Gate held.
void link_condition_locked(HostCondition* c) {
  c->prev = nullptr;
  c->next = HostConditions;
  if (HostConditions != nullptr)
    HostConditions->prev = c;
  HostConditions = c;
}

// Gate held.
void unlink_condition_locked(HostCondition* c) {
  (c->prev != nullptr ? c->prev->next : HostConditions) = c->next;
  if (c->next != nullptr)
    c->next->prev = c->prev;
}

TAVIX_CALL tavix_handle condition_create() {
  tavix_handle handle = 0;
  HostCondition* c = Conditions.reserve(handle);
  if (c == nullptr)
    return 0;
  c->waiters = 0;
  if (pthread_cond_init(&c->cond, nullptr) != 0) {
    Conditions.recycle(handle);
    return 0;
  }
  if (pthread_mutex_init(&c->inner, nullptr) != 0) {
    pthread_cond_destroy(&c->cond);
    Conditions.recycle(handle);
    return 0;
  }
  GateLock gate;
  link_condition_locked(c);
  Conditions.publish(handle);
  return handle;
}

// Takes the condition off the list unless its handle is not valid or a
// thread still waits on it.
HostCondition* retire_condition(tavix_handle handle) {
  GateLock gate;
  HostCondition* c = Conditions.find(handle);
  if (c == nullptr || c->waiters != 0 || !Conditions.retire(handle))
    return nullptr;
  unlink_condition_locked(c);
  return c;
}

TAVIX_CALL int32_t condition_destroy(tavix_handle handle) {
  HostCondition* c = retire_condition(handle);
  if (c == nullptr)
    return -1;
  if (pthread_cond_destroy(&c->cond) != 0) {
    GateLock gate;
    link_condition_locked(c);
    Conditions.reinstate(handle);
    return -1;
  }
  pthread_mutex_destroy(&c->inner);
  Conditions.recycle(handle);
  return 0;
}

int notify_condition(HostCondition& c, int (*notify)(pthread_cond_t*)) {
  pthread_mutex_lock(&c.inner);
  c.wakes.fetch_add(1);
  const int status = notify(&c.cond);
  pthread_mutex_unlock(&c.inner);
  return status;
}

int32_t wake(tavix_handle handle, int (*notify)(pthread_cond_t*)) {
  HostCondition* c = Conditions.find(handle);
  if (c == nullptr)
    return -1;
  return notify_condition(*c, notify) == 0 ? 0 : -1;
}

TAVIX_CALL int32_t condition_signal(tavix_handle handle) {
  return wake(handle, pthread_cond_signal);
}

TAVIX_CALL int32_t condition_broadcast(tavix_handle handle) {
  return wake(handle, pthread_cond_broadcast);
}

// Main thread: runs the queued requests with the application mutex released,
// so that a work function may take it.
void serve_dispatch(HostMutex& m) {
  release(m);
  poll_dispatch();
  take(m);
}

// Releases the application's mutex, sleeps until a wake-up or the deadline
// and takes the mutex again; 0 at once when a wake-up came since
// `wakes_before`.
int sleep_on(HostCondition& c, HostMutex& m, uint64_t wakes_before, const timespec& deadline) {
  pthread_mutex_lock(&c.inner);
  if (c.wakes.load() != wakes_before) {
    pthread_mutex_unlock(&c.inner);
    return 0;
  }
  release(m);
  const int status = wait_until(c.cond, c.inner, deadline);
  pthread_mutex_unlock(&c.inner);
  take(m);
  return status;
}

enum class Slice { kAgain, kWoken, kFailed };

// A wake-up counted since `wakes_before` ends the wait even when its slice
// timed out: the signal may have come while this thread was between slices.
// A submission counts its wake-up after queueing its request, so the main
// thread that sees the count move also sees the request, and serves it
// before it returns: a join or a wait on a worker afterwards serves none.
Slice wait_slice(HostCondition& c, HostMutex& m, bool main_thread, uint64_t wakes_before) {
  if (workers_stopping())
    return Slice::kFailed;
  if (c.wakes.load() != wakes_before) {
    if (main_thread && dispatch_pending())
      serve_dispatch(m);
    return Slice::kWoken;
  }
  if (main_thread && dispatch_pending()) {
    serve_dispatch(m);
    return Slice::kWoken;
  }
  timespec deadline;
  if (!monotonic_deadline(kSliceNanoseconds, deadline))
    return Slice::kFailed;
  int status = sleep_on(c, m, wakes_before, deadline);
  if (main_thread && dispatch_pending()) {
    serve_dispatch(m);
    return Slice::kWoken;
  }
  if (status == ETIMEDOUT)
    return Slice::kAgain;
  return status == 0 ? Slice::kWoken : Slice::kFailed;
}

bool wait_in_slices(HostCondition& c, HostMutex& m, bool main_thread) {
  uint64_t wakes_before = c.wakes.load();
  Slice outcome = Slice::kAgain;
  while (outcome == Slice::kAgain)
    outcome = wait_slice(c, m, main_thread, wakes_before);
  return outcome == Slice::kWoken;
}

// Counts the caller as a waiter unless the handle was destroyed meanwhile.
bool enter_wait(tavix_handle handle, HostCondition& c) {
  GateLock gate;
  if (Conditions.find(handle) != &c)
    return false;
  ++c.waiters;
  return true;
}

void leave_wait(HostCondition& c) {
  GateLock gate;
  --c.waiters;
}

TAVIX_CALL int32_t condition_wait(tavix_handle cond_handle, tavix_handle mutex_handle) {
  HostCondition* c = Conditions.find(cond_handle);
  HostMutex* m = Mutexes.find(mutex_handle);
  // Waiting needs the caller's own lock; anything else would be undefined.
  if (c == nullptr || m == nullptr || !held_by_caller(*m))
    return -1;
  if (!enter_wait(cond_handle, *c))
    return -1;
  bool main_thread = current_thread() == kMainThreadSlot;
  if (main_thread) {
    workers_release();
  } else {
    worker_block_begin();
  }
  bool woken = wait_in_slices(*c, *m, main_thread);
  leave_wait(*c);
  if (!main_thread && worker_block_end() != 0)
    return -1;
  if (workers_stopping())
    return -1;
  return woken ? 0 : -1;
}

}  // namespace

void conditions_broadcast_all_locked() {
  for (HostCondition* c = HostConditions; c != nullptr; c = c->next)
    notify_condition(*c, pthread_cond_broadcast);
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
