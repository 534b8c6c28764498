// sysconf: what the table lets the layer know of the machine.
#include <errno.h>
#include <time.h>
#include <unistd.h>

#include "layer.h"

namespace {

// Both hosts run on x86-64 systems with 4 KiB pages.
constexpr long kPageSize = 4096;
// Application threads take turns on both hosts (SERVICE_PARALLEL_THREADS is
// never offered): one runs application code at a time besides the main
// thread on Linux, and exactly one on Windows.
constexpr long kProcessors = 1;
// Descriptors 0 to 2 and one for each of the host's 64 file handles.
constexpr long kOpenMax = 3 + 64;

}  // namespace

extern "C" {

long sysconf(int name) {
  switch (name) {
    case _SC_PAGESIZE:
      return kPageSize;
    case _SC_NPROCESSORS_CONF:
    case _SC_NPROCESSORS_ONLN:
      return kProcessors;
    case _SC_OPEN_MAX:
      return kOpenMax;
    case _SC_CLK_TCK:
      return CLOCKS_PER_SEC;
    default:
      errno = EINVAL;
      return -1;
  }
}

int getpagesize(void) {
  return static_cast<int>(kPageSize);
}

}  // extern "C"
