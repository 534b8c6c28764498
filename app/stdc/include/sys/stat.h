/* newlib declares lstat only for a few systems; the standard C layer has it
 * (the same as stat: the table shows no symbolic links). */
#include_next <sys/stat.h>

#ifndef TAVIX_STDC_SYS_STAT_H
#define TAVIX_STDC_SYS_STAT_H

#ifdef __cplusplus
extern "C" {
#endif

int lstat(const char* __restrict path, struct stat* __restrict record);

#ifdef __cplusplus
}
#endif

#endif
