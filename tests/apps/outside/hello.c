/* Prints its arguments and ends with exit code 3. */
#include <stdio.h>

#include <tavix/application.h>

int32_t tavix_cpp_main(const tavix_api* api) {
  printf("hello [%s]\n", api->arguments);
  return 3;
}
