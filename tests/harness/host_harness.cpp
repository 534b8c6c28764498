/*
 * Lets a test's callable act as the application entry: run_in_host stores it in CurrentBody, and
 * tavix_test_entry, a plain function that TavixRun can take, calls it, returning 0 if none is set.
 */
#include "host_harness.h"

namespace qorven::test {
namespace {
Body CurrentBody;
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
  tavix_descriptor d = tavix_startup_descriptor(SERVICES_STARTUP);
  return run_in_host(body, &d);
}

}  // namespace qorven::test
