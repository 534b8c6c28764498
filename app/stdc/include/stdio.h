/* newlib's <stdio.h>, and POSIX's getline and getdelim, which newlib 3.3
 * defines only as __getline and __getdelim (the layer gives the names). */
#ifndef TAVIX_STDC_STDIO_H
#define TAVIX_STDC_STDIO_H

#include_next <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

ssize_t getdelim(char** line, size_t* capacity, int delimiter, FILE* stream);
ssize_t getline(char** line, size_t* capacity, FILE* stream);

#ifdef __cplusplus
}
#endif

#endif
