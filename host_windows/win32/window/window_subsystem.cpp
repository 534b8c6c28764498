// The window as one subsystem of a run: made while the table is filled (a
// failure only withholds the graphics service), the start screen of a
// graphical program right before the entry, and at the end the failure box,
// then the window, its class and its buffers gone.
#include "console.h"
#include "host_run.h"
#include "thread.h"
#include "window.h"

namespace qorven {
namespace {

bool window_fill_table(HostRun& run) {
  window_fill_slots(run.api);
  if (window_setup(host_report))
    run.offered |= SERVICE_GRAPHICS;
  return true;
}

bool window_run_start(HostRun& run) {
  if (run.graphical) {
    splash_screen_run();
    // Drawing the screen leaves status flags in MXCSR (0x1FA0 was seen);
    // the entry starts from the default state all the same.
    thread_reset_floating_point();
  }
  return true;
}

// After every subsystem before it has ended, so that the exit code is final.
Ending window_run_end(HostRun& run) {
  failure_box_show(run.exit_code, run.graphical);
  window_teardown();
  return Ending::ended;
}

}  // namespace

extern const HostSubsystem WindowSubsystem{nullptr, window_fill_table, window_run_start,
                                           window_run_end};

}  // namespace qorven
