// What GCC's C++ runtime needs so that several application threads may throw
// at once, without thread-local storage (an application file has none):
// exception globals per thread, and a real lock and once for the unwinder's
// registered tables and the emergency exception pool.
#include "runtime.h"

namespace {

constexpr int kSpinsBeforeYield = 64;

// The lock word is the first int of the caller's pthread_mutex_t or
// pthread_once_t; both start zero-filled in every user.
using LockWord = int;

struct exception_globals {
  void* caught_exceptions;
  unsigned int uncaught_exceptions;
};

struct ThreadExceptions {
  tavix_handle owner;
  exception_globals globals;
};

// Live threads differ in their handles' low six bits on both hosts (the
// Linux slot; the Windows slot below 16), so only one live thread ever uses a
// record; a record with another owner belongs to a thread that has ended.
// The main thread (handle 1) has a record of its own: a Windows worker's
// handle can share its low bits.
constexpr tavix_handle kMainThread = 1;
constexpr tavix_handle kRecordMask = 63;
ThreadExceptions MainExceptions = {kMainThread, {}};
ThreadExceptions WorkerExceptions[kRecordMask + 1];

tavix_handle calling_thread() {
  const tavix_api* api = tavix::app::Api;
  return api != nullptr && api->thread_self != nullptr ? api->thread_self() : kMainThread;
}

}  // namespace

namespace tavix::app {

void wait_a_little(int& spins) {
  __builtin_ia32_pause();
  if (++spins < kSpinsBeforeYield)
    return;
  spins = 0;
  if (Api != nullptr && Api->thread_yield != nullptr)
    Api->thread_yield();
}

}  // namespace tavix::app

using tavix::app::wait_a_little;

extern "C" {

// Weak: the standard C layer's mutexes take their place (and serve these
// zero-filled ones too).
__attribute__((weak)) int pthread_mutex_lock(void* mutex) {
  auto* word = static_cast<LockWord*>(mutex);
  int spins = 0;
  while (__atomic_exchange_n(word, 1, __ATOMIC_ACQUIRE) != 0) {
    while (__atomic_load_n(word, __ATOMIC_RELAXED) != 0)
      wait_a_little(spins);
  }
  return 0;
}

__attribute__((weak)) int pthread_mutex_unlock(void* mutex) {
  __atomic_store_n(static_cast<LockWord*>(mutex), 0, __ATOMIC_RELEASE);
  return 0;
}

int pthread_once(void* control, void (*routine)(void)) {
  enum : LockWord { kNotRun, kRunning, kDone };
  auto* word = static_cast<LockWord*>(control);
  LockWord expected = kNotRun;
  if (__atomic_compare_exchange_n(word, &expected, kRunning, false, __ATOMIC_ACQ_REL,
                                  __ATOMIC_ACQUIRE)) {
    routine();
    __atomic_store_n(word, kDone, __ATOMIC_RELEASE);
    return 0;
  }
  int spins = 0;
  while (__atomic_load_n(word, __ATOMIC_ACQUIRE) != kDone)
    wait_a_little(spins);
  return 0;
}

// The unwinder takes its locks and once only when this symbol exists (its
// test for a threaded program); it is never called. No keys: no
// thread-local storage.
int __pthread_key_create(void*, void (*)(void*)) {
  return 11;  // EAGAIN
}

exception_globals* __cxa_get_globals_fast() {
  tavix_handle self = calling_thread();
  if (self == kMainThread)
    return &MainExceptions.globals;
  ThreadExceptions& record = WorkerExceptions[self & kRecordMask];
  if (record.owner != self)
    record = ThreadExceptions{self, {}};
  return &record.globals;
}

exception_globals* __cxa_get_globals() {
  return __cxa_get_globals_fast();
}

}  // extern "C"
