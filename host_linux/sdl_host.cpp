// Multimedia set-up and tear-down.
#include "host.h"

extern "C" uint64_t tavix_linux_multimedia_init(tavix_api*) { return 0; }
extern "C" void tavix_linux_multimedia_cleanup(void) {}
