/* What a Linux process start hands the application beyond the host's
 * argument line: the process's own argument vector and environment, which
 * the standard C layer gives main and getenv. C and C++ read it alike. */
#ifndef TAVIX_APP_PROCESS_START_H
#define TAVIX_APP_PROCESS_START_H

#ifdef __cplusplus
extern "C" {
#endif

struct tavix_process_start {
  int argument_count;
  char** arguments;   /* argument_count pointers, then null */
  char** environment; /* "NAME=value" texts, then null */
};

/* Null unless the run began as a Linux process (linux_main): an outside
 * loader and the Windows carrier enter through tavix_elf_entry, where only
 * the table's argument text is known. */
extern const struct tavix_process_start* tavix_process_start_record
    __attribute__((visibility("hidden")));

#ifdef __cplusplus
}
#endif

#endif
