/* An application in C. */
#include <tavix/application.h>

int32_t tavix_cpp_main(const tavix_api* api) {
  api->text_write("hello from C\n");
  return 0;
}
