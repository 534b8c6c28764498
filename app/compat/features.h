/* libstdc++'s headers include <features.h>, which is glibc's; newlib keeps its
 * feature macros in <sys/features.h>. */
#ifndef TAVIX_COMPAT_FEATURES_H
#define TAVIX_COMPAT_FEATURES_H

#include <sys/features.h>

#ifndef __GLIBC_PREREQ
#define __GLIBC_PREREQ(major, minor) 0
#endif

/* libstdc++'s thread layer is configured for POSIX threads; newlib declares
 * them only under these macros. */
#ifndef _POSIX_THREADS
#define _POSIX_THREADS 1
#endif
#ifndef _POSIX_TIMEOUTS
#define _POSIX_TIMEOUTS 1
#endif
#ifndef _UNIX98_THREAD_MUTEX_ATTRIBUTES
#define _UNIX98_THREAD_MUTEX_ATTRIBUTES 1
#endif

#endif
