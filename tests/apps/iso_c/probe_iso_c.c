/* Links every ISO C function and runs the ones whose low-level functions the
 * default bindings refuse: each must fail the way ISO C allows, with the
 * error number given, and nothing may end the run early. */
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <tavix/application.h>

#include "iso_c_functions.h"

static void report(const char* call, long result) {
  printf("%s: %ld, errno %d\n", call, result, errno);
  errno = 0;
}

int32_t tavix_cpp_main(const tavix_api* api) {
  (void)api;
  size_t missing = 0;
  for (size_t i = 0; i < IsoCFunctionCount; ++i)
    missing += IsoCFunctions[i] == NULL;
  printf("%zu functions missing\n", missing);

  errno = 0;
  report("remove", remove("file"));
  report("rename", rename("file", "other"));
  report("fopen", fopen("file", "r") != NULL);
  report("tmpfile", tmpfile() != NULL);
  report("clock", (long)clock());
  report("system(NULL)", system(NULL));
  report("system", system("ls"));
  report("raise", raise(SIGTERM));
  report("getenv", getenv("PATH") != NULL);
  void* wide = aligned_alloc(64, 64);
  report("aligned_alloc 64", wide != NULL);
  free(wide);
  void* block = aligned_alloc(16, 32);
  report("aligned_alloc 16", block != NULL);
  free(block);
  report("time", time(NULL) > 1600000000);
  return 0;
}
