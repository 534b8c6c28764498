#include "host_harness.h"

namespace tavix_test {
namespace {
Body CurrentBody;
}

tavix_descriptor startup_descriptor(uint64_t services) {
  tavix_descriptor d{};
  d.size = sizeof d;
  d.version_major = 1;
  d.version_minor = 0;
  d.api_bytes = 1528;
  d.api_level = 19;
  d.services = services;
  return d;
}

void set_entry_body(const Body& body) {
  CurrentBody = body;
}

extern "C" TAVIX_CALL int32_t tavix_test_entry(const tavix_api* api) {
  return CurrentBody ? CurrentBody(*api) : 0;
}

int32_t run_in_host(const Body& body, const tavix_descriptor* descriptor) {
  set_entry_body(body);
  int32_t code = TavixRun(tavix_test_entry, descriptor);
  CurrentBody = nullptr;
  return code;
}

int32_t run_in_host(const Body& body) {
  tavix_descriptor d = startup_descriptor();
  return run_in_host(body, &d);
}

}  // namespace tavix_test
