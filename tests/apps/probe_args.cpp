// Shows the argument line it was given: its length, then the line in brackets.
#include <stdio.h>
#include <string.h>

#include <tavix/application.h>

extern "C" int32_t tavix_cpp_main(const tavix_api* api) {
  char header[32];
  snprintf(header, sizeof header, "%zu:[", strlen(api->arguments));
  api->text_write(header);
  api->text_write(api->arguments);
  api->text_write("]\n");
  return 0;
}
