/* The C11 thread types for newlib's <threads.h>, which leaves them to the
 * system: the standard C layer's POSIX threads. thread_local is not
 * available: an application file holds no thread-local storage (use tss_t). */
#ifndef TAVIX_STDC_MACHINE_THREADS_H
#define TAVIX_STDC_MACHINE_THREADS_H

#include <sys/types.h>

typedef pthread_cond_t cnd_t;
typedef pthread_t thrd_t;
typedef pthread_key_t tss_t;
typedef pthread_mutex_t mtx_t;
typedef pthread_once_t once_flag;

#define ONCE_FLAG_INIT \
  { 0, 0 }
#define TSS_DTOR_ITERATIONS 4

#endif
