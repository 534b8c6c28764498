/* A ported program's main(argc, argv): the process's own vector where the
 * run began as a Linux process, else the host's argument text split by the
 * Windows C runtime's rules (tavix_stdc_arguments); its result goes to
 * exit, as in any C program. It lives in an archive of its own, linked only
 * when the application has no tavix_cpp_main of its own; then main must
 * exist. */
#include <stdlib.h>

#include <tavix/application.h>

#include "arguments.h"

int main(int argc, char** argv);

int32_t tavix_cpp_main(const tavix_api* api) {
  int count = 0;
  char** arguments = tavix_stdc_arguments(api->arguments, &count);
  exit(main(count, arguments));
}
