// Returns the number given as its argument.
#include <stdlib.h>

#include <tavix/application.h>

extern "C" int32_t tavix_cpp_main(const tavix_api* api) {
  return static_cast<int32_t>(strtol(api->arguments, nullptr, 10));
}
