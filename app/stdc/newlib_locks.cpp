// newlib's locks (its streams, atexit list, environment): newlib is built
// with retargetable locking and calls these. They are held briefly and
// never across a wait in the host, so a waiter spins and offers its turn
// (tavix::app::wait_a_little); each is recursive, which serves newlib's
// plain locks as well.
#include <stdlib.h>
#include <sys/lock.h>

#include "layer.h"

struct __lock {
  int word;
  tavix_handle owner;
  unsigned depth;
};

// The static locks newlib names; zero-filled, so unlocked.
struct __lock __lock___sinit_recursive_mutex;
struct __lock __lock___sfp_recursive_mutex;
struct __lock __lock___atexit_recursive_mutex;
struct __lock __lock___at_quick_exit_mutex;
struct __lock __lock___malloc_recursive_mutex;
struct __lock __lock___env_recursive_mutex;
struct __lock __lock___tz_mutex;
struct __lock __lock___dd_hash_mutex;
struct __lock __lock___arc4random_mutex;

namespace {

constexpr tavix_handle kMainThread = 1;

// Whether the caller holds it already (then one level deeper).
bool deepened(__lock* lock, tavix_handle caller) {
  if (__atomic_load_n(&lock->owner, __ATOMIC_RELAXED) != caller)
    return false;
  ++lock->depth;
  return true;
}

void take(__lock* lock, tavix_handle caller) {
  __atomic_store_n(&lock->owner, caller, __ATOMIC_RELAXED);
  lock->depth = 1;
}

// Until pthread_create has started a thread the main thread is alone: no
// host call to ask who it is, no locked instruction (together they made
// printf twice as slow). The lock is left as the other path leaves it, so
// that a thread started while the main thread holds it waits.
bool alone() {
  return !tavix::stdc::threads_started();
}

void acquire(__lock* lock) {
  if (alone()) {
    if (!deepened(lock, kMainThread)) {
      lock->word = 1;
      take(lock, kMainThread);
    }
    return;
  }
  tavix_handle caller = tavix::app::Api->thread_self();
  if (deepened(lock, caller))
    return;
  int spins = 0;
  while (__atomic_exchange_n(&lock->word, 1, __ATOMIC_ACQUIRE) != 0) {
    while (__atomic_load_n(&lock->word, __ATOMIC_RELAXED) != 0)
      tavix::app::wait_a_little(spins);
  }
  take(lock, caller);
}

int try_acquire(__lock* lock) {
  tavix_handle caller = alone() ? kMainThread : tavix::app::Api->thread_self();
  if (deepened(lock, caller))
    return 0;
  if (__atomic_exchange_n(&lock->word, 1, __ATOMIC_ACQUIRE) != 0)
    return 1;
  take(lock, caller);
  return 0;
}

void release(__lock* lock) {
  if (--lock->depth != 0)
    return;
  __atomic_store_n(&lock->owner, tavix_handle{0}, __ATOMIC_RELAXED);
  __atomic_store_n(&lock->word, 0, __ATOMIC_RELEASE);
}

// A lock that cannot be made is left null, and a null lock is no lock:
// newlib has no way to hear of the failure.
void make(_LOCK_T* lock) {
  *lock = static_cast<__lock*>(calloc(1, sizeof(__lock)));
}

}  // namespace

extern "C" {

void __retarget_lock_init(_LOCK_T* lock) {
  make(lock);
}

void __retarget_lock_init_recursive(_LOCK_T* lock) {
  make(lock);
}

void __retarget_lock_close(_LOCK_T lock) {
  free(lock);
}

void __retarget_lock_close_recursive(_LOCK_T lock) {
  free(lock);
}

void __retarget_lock_acquire(_LOCK_T lock) {
  if (lock != nullptr)
    acquire(lock);
}

void __retarget_lock_acquire_recursive(_LOCK_T lock) {
  if (lock != nullptr)
    acquire(lock);
}

int __retarget_lock_try_acquire(_LOCK_T lock) {
  return lock != nullptr ? try_acquire(lock) : 0;
}

int __retarget_lock_try_acquire_recursive(_LOCK_T lock) {
  return lock != nullptr ? try_acquire(lock) : 0;
}

void __retarget_lock_release(_LOCK_T lock) {
  if (lock != nullptr)
    release(lock);
}

void __retarget_lock_release_recursive(_LOCK_T lock) {
  if (lock != nullptr)
    release(lock);
}

}  // extern "C"
