/* The further exports of the Linux host library, in the native convention. */
#ifndef TAVIX_TAVIX_LINUX_H
#define TAVIX_TAVIX_LINUX_H

#include <tavix/tavix.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Stores the argument line (at most 4095 bytes) that the next run serves. */
int tavix_linux_set_arguments(const char* line);
/* Starts the multimedia layer over `api`; returns the service bits it offers. */
uint64_t tavix_linux_multimedia_init(tavix_api* api);
void tavix_linux_multimedia_cleanup(void);

#ifdef __cplusplus
}
#endif
#endif
