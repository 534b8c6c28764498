// Every subsystem of the Windows host, in the order of a run's life: the
// table is filled, the run started and ended walking this list front to
// back. The console comes before all of them and goes after them (TavixRun).
#include "console.h"
#include "host_run.h"

namespace qorven {

extern const HostSubsystem DisplayDriverSubsystem;
extern const HostSubsystem AudioProbeSubsystem;
extern const HostSubsystem ClockSubsystem;
extern const HostSubsystem ThreadsSubsystem;
extern const HostSubsystem HeapSubsystem;
extern const HostSubsystem InputPresenceSubsystem;
extern const HostSubsystem FilesSubsystem;
extern const HostSubsystem ArgumentsSubsystem;
extern const HostSubsystem WindowSubsystem;
extern const HostSubsystem AudioSubsystem;

namespace {

bool table_header_fill(HostRun& run) {
  negotiation_fill_table(run.api);
  run.api.text_write = text_write;
  run.api.text_style = text_style;
  return true;
}

const HostSubsystem TableHeaderSubsystem{nullptr, table_header_fill, nullptr, nullptr};

// A subsystem that is not here leaves its slots null and offers none of its
// services.
const HostSubsystem* const Subsystems[] = {
    &TableHeaderSubsystem,    // size, level, console text, display size
    &DisplayDriverSubsystem,  // the display driver starts loading on its own thread
    &AudioProbeSubsystem,     // the audio lock; the device probe starts on its own thread
    &ClockSubsystem,          // the counter; time, delay and sleep slots
    &ThreadsSubsystem,        // scheduler, sync and dispatch; thread_cleanup ends first
    &HeapSubsystem,           // the program heap; its clean-up report
    &InputPresenceSubsystem,  // keyboard_caps, mouse_caps
    &FilesSubsystem,          // file and path slots, the volume walk; leftover files
    &ArgumentsSubsystem,      // the argument text of the command line
    &WindowSubsystem,         // window and input; the start screen just before the entry
    &AudioSubsystem,          // the stream's lock and volume; the device probe
};

}  // namespace

lifecycle::SubsystemList<HostRun> host_subsystems() {
  return Subsystems;
}

}  // namespace qorven
