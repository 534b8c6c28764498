// Says that its main function ran; requires audio on top of the start-up
// services, to show the requirement in the descriptor.
#include <tavix/application.h>

extern "C" {

uint64_t tavix_app_required_services = SERVICE_AUDIO;

int32_t tavix_cpp_main(const tavix_api* api) {
  api->text_write("tavix_cpp_main ran\n");
  return 0;
}
}
