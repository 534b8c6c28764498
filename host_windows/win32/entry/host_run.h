// One run of the Windows host, as its subsystems see it, and the one list
// of subsystems that TavixRun walks.
#pragma once

#include <tavix/tavix.h>

#include <cstdint>

namespace qorven {

struct HostRun {
  tavix_api& api;
  uint64_t offered;   // the services negotiation compares with the descriptor
  int32_t exit_code;  // 1 until the application's entry has returned
  bool graphical;     // the main executable is built for the graphical subsystem
};

// A subsystem's part in the life of a run; any hook may be null.
struct HostSubsystem {
  // Stores the subsystem's slots and values and adds the services it can
  // offer. False (after its own report) ends the run before negotiation.
  bool (*fill_table)(HostRun& run);
  // After negotiation, before the entry. False (after its own report) ends
  // the run without the entry.
  bool (*run_start)(HostRun& run);
  // At every end, even when the table was filled only in part or the run
  // never started; may replace the exit code with 1.
  void (*run_end)(HostRun& run);
};

// Each walks the list in its order; the first two stop at the first refusal.
bool subsystems_fill_table(HostRun& run);
bool subsystems_run_start(HostRun& run);
void subsystems_run_end(HostRun& run);

}  // namespace qorven
