/* POSIX threads of the standard C layer, on the table's thread, mutex and
 * condition slots; it takes the place of newlib's <pthread.h>, which
 * declares what no system here supplies. See <tavix/stdc.h> for what the
 * hosts allow. The types are newlib's (<sys/types.h>). */
#ifndef TAVIX_STDC_PTHREAD_H
#define TAVIX_STDC_PTHREAD_H

#include <sched.h>
#include <sys/types.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Zero-filled objects are ready, as glibc's are. */
#define PTHREAD_MUTEX_INITIALIZER ((pthread_mutex_t)0)
#define PTHREAD_COND_INITIALIZER ((pthread_cond_t)0)
/* ONCE_FLAG_INIT in machine/_threads.h has the same value, since once_flag is this type; the two
   change together. */
#define PTHREAD_ONCE_INIT \
  { 0, 0 }
#define PTHREAD_DESTRUCTOR_ITERATIONS 4
#define PTHREAD_KEYS_MAX 128
/* 16 KiB, the smallest stack the Windows host gives a thread. */
#define PTHREAD_STACK_MIN 16384
#define PTHREAD_CANCELED ((void*)-1)

/* Fails once the host's thread limit is reached (62 besides the main thread on Linux, 15 on
   Windows). Ended detached threads are joined here, which frees their places. */
int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument);
int pthread_join(pthread_t thread, void** result);
int pthread_detach(pthread_t thread);
pthread_t pthread_self(void);
int pthread_equal(pthread_t one, pthread_t other);
void pthread_exit(void* result) __attribute__((noreturn));
/* Fails with ENOSYS, so a thread has to be asked to end by the program's own means. */
int pthread_cancel(pthread_t thread);

int pthread_attr_init(pthread_attr_t* attributes);
int pthread_attr_destroy(pthread_attr_t* attributes);
int pthread_attr_setdetachstate(pthread_attr_t* attributes, int state);
int pthread_attr_getdetachstate(const pthread_attr_t* attributes, int* state);
/* Windows takes 16 KiB to 1 MiB; a thread that asks for no size gets 1 MiB on both hosts. */
int pthread_attr_setstacksize(pthread_attr_t* attributes, size_t size);
int pthread_attr_getstacksize(const pthread_attr_t* attributes, size_t* size);

int pthread_mutexattr_init(pthread_mutexattr_t* attributes);
int pthread_mutexattr_destroy(pthread_mutexattr_t* attributes);
int pthread_mutexattr_settype(pthread_mutexattr_t* attributes, int type);
int pthread_mutexattr_gettype(const pthread_mutexattr_t* attributes, int* type);

int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t* attributes);
/* EBUSY while the mutex is held or waited for. On success the word is zero again, so a later lock
   would make a default mutex of it, whatever its type was. */
int pthread_mutex_destroy(pthread_mutex_t* mutex);
int pthread_mutex_lock(pthread_mutex_t* mutex);
int pthread_mutex_trylock(pthread_mutex_t* mutex);
/* The deadline is a point in CLOCK_REALTIME, not a length of time. An invalid one gives EINVAL
   even when the mutex is free. */
int pthread_mutex_timedlock(pthread_mutex_t* __restrict mutex,
                            const struct timespec* __restrict deadline);
int pthread_mutex_unlock(pthread_mutex_t* mutex);

int pthread_condattr_init(pthread_condattr_t* attributes);
int pthread_condattr_destroy(pthread_condattr_t* attributes);
/* Chooses the clock that pthread_cond_timedwait measures its deadline on: CLOCK_REALTIME or
   CLOCK_MONOTONIC. */
int pthread_condattr_setclock(pthread_condattr_t* attributes, clockid_t clock);
int pthread_condattr_getclock(const pthread_condattr_t* __restrict attributes,
                              clockid_t* __restrict clock);

int pthread_cond_init(pthread_cond_t* condition, const pthread_condattr_t* attributes);
int pthread_cond_destroy(pthread_cond_t* condition);
/* Callers test their condition in a loop, since one signal may wake every waiter and another
   thread may act first. */
int pthread_cond_wait(pthread_cond_t* __restrict condition, pthread_mutex_t* __restrict mutex);
int pthread_cond_timedwait(pthread_cond_t* __restrict condition, pthread_mutex_t* __restrict mutex,
                           const struct timespec* __restrict deadline);
int pthread_cond_signal(pthread_cond_t* condition);
int pthread_cond_broadcast(pthread_cond_t* condition);

int pthread_once(pthread_once_t* once, void (*routine)(void));

int pthread_key_create(pthread_key_t* key, void (*destructor)(void*));
int pthread_key_delete(pthread_key_t key);
void* pthread_getspecific(pthread_key_t key);
int pthread_setspecific(pthread_key_t key, const void* value);

#ifdef __cplusplus
}
#endif

#endif
