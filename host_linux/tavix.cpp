// The Linux host entry: builds the table, negotiates, runs the application
// and releases what the host holds afterwards.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "host.h"
#include "lifecycle.h"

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

// The core's own values; every other byte stays zero until a part fills it.
void core_fill_table(tavix_api& api) {
  api.size = TAVIX_API_SIZE;
  api.api_level = TAVIX_API_LEVEL;
  api.arguments = Arguments;
  api.display_width = TAVIX_DISPLAY_WIDTH;
  api.display_height = TAVIX_DISPLAY_HEIGHT;
  api.keyboard_caps = 3;
  api.mouse_caps = 3;
  api.volume_count = 1;
  api.tick_rate = 1000000000;
}

uint64_t multimedia_fill_table(tavix_api& api) {
  return tavix_linux_multimedia_init(&api);
}

using lifecycle::always_ends;
using lifecycle::slots_only;

// Every part of the host and its hooks over a run. Fill order matters: the
// multimedia layer replaces the inert slots. End order matters too: the
// workers stop first, and if they cannot, the dispatch queue and the
// multimedia layer stay as they are, since workers may still use them.
constexpr lifecycle::Subsystem kSubsystems[] = {
    {workers_allow, slots_only<threads_fill_table>, workers_shutdown},
    {nullptr, slots_only<core_fill_table>, nullptr},
    {nullptr, slots_only<console_fill_table>, nullptr},
    {nullptr, slots_only<heap_fill_table>, nullptr},
    {nullptr, slots_only<inert_fill_table>, nullptr},
    {nullptr, slots_only<clock_fill_table>, nullptr},
    {files_reset, slots_only<files_fill_table>, nullptr},
    {paths_reset, slots_only<paths_fill_table>, nullptr},
    {nullptr, slots_only<sync_fill_table>, nullptr},
    {dispatch_discard_all, slots_only<dispatch_fill_table>, always_ends<dispatch_discard_all>},
    {nullptr, multimedia_fill_table, always_ends<tavix_linux_multimedia_cleanup>},
};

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
  lifecycle::run_start(kSubsystems);
  std::memset(&Api, 0, sizeof Api);
  const uint64_t offer = kOffer | lifecycle::fill(kSubsystems, Api);
  if (!negotiate(entry, descriptor, offer)) {
    report_incompatible();
    lifecycle::run_end(kSubsystems);
    return 1;
  }
  const int32_t exit_code = entry(&Api);
  return lifecycle::run_end(kSubsystems) ? exit_code : 1;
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
