// The initial environment of a ported program; newlib's getenv, setenv,
// unsetenv and putenv work on it from there.
#include <unistd.h>

#include "process_start.h"

namespace {

char* EmptyEnvironment[] = {nullptr};

// As a Linux process start hands it over; elsewhere (the Windows host, an
// outside loader) the table has none to give, and it starts empty. Before
// the application's own constructors, which may read it.
__attribute__((constructor(101))) void take_environment() {
  environ = tavix_process_start_record != nullptr ? tavix_process_start_record->environment
                                                  : EmptyEnvironment;
}

}  // namespace
