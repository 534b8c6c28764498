/* An application on the standard C layer that keeps its own entry: the
 * layer's main(argc, argv) must stay out of its link. */
#include <stdio.h>

#include <tavix/application.h>

int32_t tavix_cpp_main(const tavix_api* api) {
  FILE* file = tmpfile();
  printf("own entry [%s], tmpfile %s\n", api->arguments, file != NULL ? "opened" : "refused");
  return 6;
}
