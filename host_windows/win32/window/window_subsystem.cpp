// The window as one subsystem of a run: made while the table is filled (a
// failure only withholds the graphics service), the start screen of a
// graphical program right before the entry, and at the end the failure box,
// then the window, its class and its buffers gone. Its display driver starts
// loading first of all, on a thread of its own.
#include "console.h"
#include "host_run.h"
#include "thread.h"
#include "window.h"

namespace qorven {
namespace {

// Wine loads its display driver (winex11 and its X connection, about 20 ms)
// at the first call that needs it. A helper thread makes such a call at the
// start of the run, so that the driver loads while this thread walks the
// volumes; the window itself is still made by this thread, in its step,
// since its messages belong to the thread that creates it.
HANDLE DisplayDriverLoader = nullptr;

DWORD WINAPI display_driver_load(void*) {
  GetDesktopWindow();
  return 0;
}

// Without the helper the window's own calls load the driver.
bool display_driver_load_start(HostRun&) {
  DisplayDriverLoader = CreateThread(nullptr, 0, display_driver_load, nullptr, 0, nullptr);
  return true;
}

// Before the window goes: a process ended while the helper is still inside
// the driver could leave the driver's locks held for its own clean-up.
Ending display_driver_run_end(HostRun&) {
  if (DisplayDriverLoader != nullptr) {
    WaitForSingleObject(DisplayDriverLoader, INFINITE);
    CloseHandle(DisplayDriverLoader);
    DisplayDriverLoader = nullptr;
  }
  return Ending::ended;
}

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

extern const HostSubsystem DisplayDriverSubsystem{nullptr, display_driver_load_start, nullptr,
                                                  display_driver_run_end};
extern const HostSubsystem WindowSubsystem{nullptr, window_fill_table, window_run_start,
                                           window_run_end};

}  // namespace qorven
