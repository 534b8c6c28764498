/* newlib 3.3 lacks C11's timespec_get, with which C11 programs make the
 * deadlines of cnd_timedwait and mtx_timedlock; the standard C layer has it. */
#include_next <time.h>

#ifndef TAVIX_STDC_TIME_H
#define TAVIX_STDC_TIME_H

#ifndef TIME_UTC
#define TIME_UTC 1
#endif

#ifdef __cplusplus
extern "C" {
#endif

int timespec_get(struct timespec* time, int base);

#ifdef __cplusplus
}
#endif

#endif
