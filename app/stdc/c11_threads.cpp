// C11 <threads.h> on the layer's POSIX threads.
#include <errno.h>
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <threads.h>
#include <time.h>

namespace {

// Errors without a C11 code of their own, such as EINVAL or EDEADLK, become thrd_error.
int result_of(int error) {
  switch (error) {
    case 0:
      return thrd_success;
    case EBUSY:
      return thrd_busy;
    case ETIMEDOUT:
      return thrd_timedout;
    case ENOMEM:
      return thrd_nomem;
    default:
      return thrd_error;
  }
}

// Carries a C11 start function and its argument through the single pointer that pthread_create
// passes on. It is needed because the C11 function returns int, not void*.
struct Start {
  thrd_start_t function;
  void* argument;
};

void* run_start(void* argument) {
  // Copied and freed before the call, since the function may leave through thrd_exit and never
  // come back here.
  Start start = *static_cast<Start*>(argument);
  free(argument);
  return reinterpret_cast<void*>(static_cast<intptr_t>(start.function(start.argument)));
}

}  // namespace

extern "C" {

int thrd_create(thrd_t* thread, thrd_start_t function, void* argument) {
  // On the heap because thrd_create can return before the new thread reads it. Once the thread is
  // created, run_start owns the record and frees it.
  auto* start = static_cast<Start*>(malloc(sizeof(Start)));
  if (start == nullptr)
    return thrd_nomem;
  *start = Start{function, argument};
  int error = pthread_create(thread, nullptr, run_start, start);
  // No thread was started, so nobody else will free the record.
  if (error != 0)
    free(start);
  // pthread_create reports a lack of resources as EAGAIN, which result_of alone would turn into
  // thrd_error.
  return error == EAGAIN ? thrd_nomem : result_of(error);
}

int thrd_join(thrd_t thread, int* result) {
  void* value = nullptr;
  int error = pthread_join(thread, &value);
  // Undoes the int to pointer conversion of run_start and thrd_exit, so a result of -1 arrives as
  // -1. After a failed join *result is left unwritten.
  if (error == 0 && result != nullptr)
    *result = static_cast<int>(reinterpret_cast<intptr_t>(value));
  return result_of(error);
}

int thrd_detach(thrd_t thread) {
  return result_of(pthread_detach(thread));
}

thrd_t thrd_current(void) {
  return pthread_self();
}

int thrd_equal(thrd_t one, thrd_t other) {
  return pthread_equal(one, other);
}

void thrd_exit(int result) {
  // Must encode the result just as run_start does, because thrd_join cannot tell which way the
  // thread ended.
  pthread_exit(reinterpret_cast<void*>(static_cast<intptr_t>(result)));
}

int thrd_sleep(const struct timespec* duration, struct timespec* remaining) {
  return nanosleep(duration, remaining) == 0 ? 0 : -2;
}

void thrd_yield(void) {
  sched_yield();
}

int mtx_init(mtx_t* mutex, int type) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  // Only the recursive bit matters. mtx_timed needs no setting, since pthread_mutex_timedlock
  // works on ordinary mutexes: mtx_timed alone gives a normal mutex, mtx_timed | mtx_recursive a
  // recursive one.
  pthread_mutexattr_settype(
      &attributes, (type & mtx_recursive) != 0 ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL);
  int error = pthread_mutex_init(mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  return result_of(error);
}

void mtx_destroy(mtx_t* mutex) {
  pthread_mutex_destroy(mutex);
}

int mtx_lock(mtx_t* mutex) {
  return result_of(pthread_mutex_lock(mutex));
}

// The deadline is a point in time, not a duration; once it passes, ETIMEDOUT comes back as
// thrd_timedout.
int mtx_timedlock(mtx_t* __restrict mutex, const struct timespec* __restrict deadline) {
  return result_of(pthread_mutex_timedlock(mutex, deadline));
}

int mtx_trylock(mtx_t* mutex) {
  // A mutex that is already held gives EBUSY, hence thrd_busy, without waiting.
  return result_of(pthread_mutex_trylock(mutex));
}

int mtx_unlock(mtx_t* mutex) {
  return result_of(pthread_mutex_unlock(mutex));
}

int cnd_init(cnd_t* condition) {
  return result_of(pthread_cond_init(condition, nullptr));
}

void cnd_destroy(cnd_t* condition) {
  pthread_cond_destroy(condition);
}

int cnd_signal(cnd_t* condition) {
  return result_of(pthread_cond_signal(condition));
}

int cnd_broadcast(cnd_t* condition) {
  return result_of(pthread_cond_broadcast(condition));
}

// The caller must hold the mutex, which is released while waiting and held again on return.
// Wakeups can be spurious, so callers test their condition in a loop.
int cnd_wait(cnd_t* condition, mtx_t* mutex) {
  return result_of(pthread_cond_wait(condition, mutex));
}

int cnd_timedwait(cnd_t* __restrict condition, mtx_t* __restrict mutex,
                  const struct timespec* __restrict deadline) {
  // The mutex is held again after a timeout too, so the caller still has to unlock it.
  return result_of(pthread_cond_timedwait(condition, mutex, deadline));
}

// The destructor, if not null, runs at thread exit for threads whose value is not null.
int tss_create(tss_t* key, tss_dtor_t destructor) {
  return result_of(pthread_key_create(key, destructor));
}

void tss_delete(tss_t key) {
  pthread_key_delete(key);
}

void* tss_get(tss_t key) {
  return pthread_getspecific(key);
}

int tss_set(tss_t key, void* value) {
  return result_of(pthread_setspecific(key, value));
}

void call_once(once_flag* flag, void (*routine)(void)) {
  pthread_once(flag, routine);
}

}  // extern "C"
