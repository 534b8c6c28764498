/* The host library as applications link against it: its soname and its
 * exports, nothing else, so that the link sees neither glibc nor the host's
 * internals. The real library is found at run time. */
#include <tavix/tavix_linux.h>

TAVIX_CALL int32_t TavixRun(tavix_entry entry, const tavix_descriptor* descriptor) {
  (void)entry;
  (void)descriptor;
  return 1;
}

int tavix_linux_set_arguments(const char* line) {
  (void)line;
  return 0;
}

uint64_t tavix_linux_multimedia_init(tavix_api* api) {
  (void)api;
  return 0;
}

void tavix_linux_multimedia_cleanup(void) {}
