/* newlib's <utime.h> leaves utime to the system; the standard C layer has
 * it (see <tavix/stdc.h> for what it can set). */
#include_next <utime.h>

#ifndef TAVIX_STDC_UTIME_H
#define TAVIX_STDC_UTIME_H

#ifdef __cplusplus
extern "C" {
#endif

int utime(const char* path, const struct utimbuf* times);

#ifdef __cplusplus
}
#endif

#endif
