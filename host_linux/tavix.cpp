// The Linux host entry: builds the table, negotiates, runs the application
// and releases what the host holds afterwards.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "host.h"

namespace qorven {

tavix_api Api;

namespace {

char Arguments[4096];

constexpr uint64_t kOffer = SERVICES_BASE;

// Only `size` may be read until it is known to be 32: a 4-byte descriptor can
// end at the last byte of a mapping.
uint32_t descriptor_size(const tavix_descriptor* descriptor) {
  return *reinterpret_cast<const volatile uint32_t*>(descriptor);
}

bool negotiate(tavix_entry entry, const tavix_descriptor* descriptor, uint64_t offer) {
  if (entry == nullptr || descriptor == nullptr)
    return false;
  if (descriptor_size(descriptor) != sizeof(tavix_descriptor))
    return false;
  const volatile tavix_descriptor* d = descriptor;
  if (d->version_major != 1)
    return false;
  if (d->version_minor != 0)
    return false;
  if (d->api_bytes > TAVIX_API_SIZE)
    return false;
  if (d->api_level > TAVIX_API_LEVEL)
    return false;
  uint64_t required = d->services;
  return (required & offer) == required;
}

void fill_table(tavix_api& api) {
  std::memset(&api, 0, sizeof api);
  api.size = TAVIX_API_SIZE;
  api.api_level = TAVIX_API_LEVEL;
  api.arguments = Arguments;
  api.display_width = TAVIX_DISPLAY_WIDTH;
  api.display_height = TAVIX_DISPLAY_HEIGHT;
  api.keyboard_caps = 3;
  api.mouse_caps = 3;
  api.volume_count = 1;
  api.tick_rate = 1000000000;
  console_fill_table(api);
  heap_fill_table(api);
  inert_fill_table(api);
  clock_fill_table(api);
  files_fill_table(api);
  paths_fill_table(api);
  threads_fill_table(api);
  sync_fill_table(api);
  dispatch_fill_table(api);
}

void report_incompatible() {
  std::fputs("TAVIX Linux runtime incompatible with application\n", stderr);
  std::fflush(stderr);
}

}  // namespace
}  // namespace qorven

using namespace qorven;

namespace qorven {
namespace {

// One run at a time per process: a run started from inside another (its
// entry, a worker, any other thread) would clear the table and reap the
// workers of the run that is still going.
std::atomic<bool> RunInProgress{false};

int32_t run_application(tavix_entry entry, const tavix_descriptor* descriptor) {
  workers_allow();
  fill_table(Api);
  uint64_t offer = kOffer | tavix_linux_multimedia_init(&Api);
  if (!negotiate(entry, descriptor, offer)) {
    report_incompatible();
    tavix_linux_multimedia_cleanup();
    return 1;
  }
  int32_t exit_code = entry(&Api);
  if (!workers_shutdown())
    return 1;
  dispatch_discard_all();
  tavix_linux_multimedia_cleanup();
  return exit_code;
}

}  // namespace
}  // namespace qorven

extern "C" TAVIX_CALL int32_t TavixRun(tavix_entry entry, const tavix_descriptor* descriptor) {
  if (RunInProgress.exchange(true))
    return 1;
  int32_t exit_code = run_application(entry, descriptor);
  RunInProgress = false;
  return exit_code;
}

extern "C" int tavix_linux_set_arguments(const char* line) {
  return std::snprintf(Arguments, sizeof Arguments, "%s", line != nullptr ? line : "");
}
