// The Linux host entry: builds the table, negotiates, runs the application
// and releases what the host holds afterwards.
#include <atomic>
#include <cstdio>

#include "host.h"
#include "host_common/lifecycle.h"

namespace qorven {

tavix_api Api;

namespace {

char Arguments[4096];

// One run as the subsystems see it.
struct Run {
  tavix_api& api;
  uint64_t offered;
  int32_t exit_code;
};

using Subsystem = lifecycle::Subsystem<Run>;
using lifecycle::always_ends;
using lifecycle::Ending;
using lifecycle::fill_slots;

// The core's own values; every other byte stays zero until a subsystem fills
// it. Graphics is offered even while only the inert slots serve it.
bool core_fill_table(Run& run) {
  tavix_api& api = run.api;
  negotiation_fill_table(api);
  api.arguments = Arguments;
  api.keyboard_caps = 3;
  api.mouse_caps = 3;
  api.volume_count = 1;
  api.tick_rate = 1000000000;
  run.offered |= SERVICE_GRAPHICS;
  return true;
}

bool clock_fill(Run& run) {
  clock_fill_table(run.api);
  run.offered |= SERVICE_CLOCK;
  return true;
}

bool fault_reports_start(Run&) {
  fault_reports_install();
  return true;
}

bool stop_signals_start(Run&) {
  stop_signals_install();
  return true;
}

bool multimedia_fill_table(Run& run) {
  run.offered |= tavix_linux_multimedia_init(&run.api);
  return true;
}

// Workers that do not stop may still use the dispatch queue and the
// multimedia layer, which therefore stay as they are.
Ending workers_end(Run&) {
  return workers_shutdown() ? Ending::ended : Ending::failed_in_use;
}

// Every subsystem of the host and its hooks over a run. Fill order matters:
// the multimedia layer replaces the inert slots. End order matters too: the
// stop signals get their default action back first (nothing polls once the
// entry has returned), then the workers stop.
constexpr Subsystem kStopSignals{nullptr, nullptr, stop_signals_start,
                                 always_ends<Run, stop_signals_remove>};
constexpr Subsystem kThreads{workers_allow, fill_slots<Run, threads_fill_table>, nullptr,
                             workers_end};
constexpr Subsystem kCore{nullptr, core_fill_table, nullptr, nullptr};
constexpr Subsystem kConsole{nullptr, fill_slots<Run, console_fill_table>, nullptr, nullptr};
constexpr Subsystem kHeap{nullptr, fill_slots<Run, heap_fill_table>, nullptr, nullptr};
constexpr Subsystem kInert{nullptr, fill_slots<Run, inert_fill_table>, nullptr, nullptr};
constexpr Subsystem kClock{nullptr, clock_fill, nullptr, nullptr};
constexpr Subsystem kFiles{files_reset, fill_slots<Run, files_fill_table>, nullptr, nullptr};
constexpr Subsystem kPaths{paths_reset, fill_slots<Run, paths_fill_table>, nullptr, nullptr};
constexpr Subsystem kSync{nullptr, fill_slots<Run, sync_fill_table>, nullptr, nullptr};
constexpr Subsystem kDispatch{dispatch_discard_all, fill_slots<Run, dispatch_fill_table>, nullptr,
                              always_ends<Run, dispatch_discard_all>};
constexpr Subsystem kMultimedia{nullptr, multimedia_fill_table, nullptr,
                                always_ends<Run, tavix_linux_multimedia_cleanup>};
// Last to end: workers that outlive a failed shutdown are still reported.
constexpr Subsystem kFaultReports{nullptr, nullptr, fault_reports_start,
                                  always_ends<Run, fault_reports_remove>};
constexpr const Subsystem* kSubsystems[] = {
    &kStopSignals, &kThreads, &kCore, &kConsole,  &kHeap,       &kInert,       &kClock,
    &kFiles,       &kPaths,   &kSync, &kDispatch, &kMultimedia, &kFaultReports};

void report_incompatible(const Run&, bool, const tavix_descriptor*) {
  std::fputs("TAVIX Linux runtime incompatible with application\n", stderr);
  std::fflush(stderr);
}

// One run at a time per process: a run started from inside another (its
// entry, a worker, any other thread) would clear the table and reap the
// workers of the run that is still going.
std::atomic<bool> RunInProgress{false};

}  // namespace
}  // namespace qorven

using namespace qorven;

extern "C" TAVIX_CALL int32_t TavixRun(tavix_entry entry, const tavix_descriptor* descriptor) {
  if (RunInProgress.exchange(true))
    return 1;
  Run run{Api, kServicesAlwaysOffered, 1};
  const int32_t exit_code =
      lifecycle::run<Run>(kSubsystems, run, entry, descriptor, report_incompatible);
  RunInProgress = false;
  return exit_code;
}

extern "C" int tavix_linux_set_arguments(const char* line) {
  return std::snprintf(Arguments, sizeof Arguments, "%s", line != nullptr ? line : "");
}
