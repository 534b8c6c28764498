/* The argument vector the layer gives main. */
#ifndef TAVIX_STDC_ARGUMENTS_H
#define TAVIX_STDC_ARGUMENTS_H

#ifdef __cplusplus
extern "C" {
#endif

/* The process's own vector after a Linux process start; otherwise `line`
 * (the table's argument text) split by the Windows C runtime's rules behind
 * argv[0] "program", the name being unknown there. Sets *count; the vector
 * ends with a null and lives as long as the run. On exhausted memory the
 * run ends with the C library's out-of-memory failure. */
char** tavix_stdc_arguments(const char* line, int* count) __attribute__((visibility("hidden")));

#ifdef __cplusplus
}
#endif

#endif
