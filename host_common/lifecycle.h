// The life of one run, the same on both hosts: each host declares its
// subsystems once, in one list, and this walk takes every one of them
// through the run in list order, so that the whole life of a run reads in
// one place and a new subsystem cannot forget its reset or its end.
#pragma once

#include <tavix/tavix.h>

#include <cstdint>
#include <cstring>
#include <span>

#include "host_common/negotiation.h"

namespace qorven::lifecycle {

// What an end means for the run and for the subsystems after it.
enum class Ending : uint8_t {
  ended,
  failed,         // the exit code becomes 1; the later subsystems still end
  failed_in_use,  // the exit code becomes 1; the later subsystems stay as they
                  // are, since what failed to stop may still use them
};

// One subsystem's part in every run, over the host's own run record `Run`,
// which holds at least `tavix_api& api`, `uint64_t offered` and
// `int32_t exit_code`. Any hook may be null.
template <typename Run>
struct Subsystem {
  // Back to the state of a fresh process, before the table is filled.
  void (*reset)();
  // Stores the subsystem's slots into the cleared table and adds the services
  // it can serve to `run.offered`. False (after its own report) ends the run
  // before negotiation.
  bool (*fill_table)(Run& run);
  // After the application was accepted, right before its entry. False (after
  // its own report) ends the run without the entry.
  bool (*run_start)(Run& run);
  // At every end: after the entry, after a refusal, or after a fill or start
  // that failed (so also for a subsystem whose own fill never ran).
  Ending (*run_end)(Run& run);
};

// Reports a refusal, in the host's own words.
template <typename Run>
using RefusalReport = void (*)(const Run& run, bool entry_present,
                               const tavix_descriptor* descriptor);

template <typename Run>
using SubsystemList = std::span<const Subsystem<Run>* const>;

template <typename Run>
void reset(SubsystemList<Run> subsystems) {
  for (const Subsystem<Run>* subsystem : subsystems) {
    if (subsystem->reset != nullptr)
      subsystem->reset();
  }
}

// In list order, so that a later subsystem may replace an earlier one's slots.
template <typename Run>
bool fill_table(SubsystemList<Run> subsystems, Run& run) {
  for (const Subsystem<Run>* subsystem : subsystems) {
    if (subsystem->fill_table != nullptr && !subsystem->fill_table(run))
      return false;
  }
  return true;
}

template <typename Run>
bool run_start(SubsystemList<Run> subsystems, Run& run) {
  for (const Subsystem<Run>* subsystem : subsystems) {
    if (subsystem->run_start != nullptr && !subsystem->run_start(run))
      return false;
  }
  return true;
}

// The exit code is final for each subsystem by the time its end runs.
template <typename Run>
void run_end(SubsystemList<Run> subsystems, Run& run) {
  for (const Subsystem<Run>* subsystem : subsystems) {
    if (subsystem->run_end == nullptr)
      continue;
    const Ending ending = subsystem->run_end(run);
    if (ending != Ending::ended)
      run.exit_code = 1;
    if (ending == Ending::failed_in_use)
      return;
  }
}

// One whole run: reset, clear and fill the table, negotiate, start, call the
// entry, end. Returns the exit code: the entry's result, or 1 when the run
// was refused, failed to start or failed to end.
template <typename Run>
int32_t run(SubsystemList<Run> subsystems, Run& run, tavix_entry entry,
            const tavix_descriptor* descriptor, RefusalReport<Run> report_refusal) {
  reset(subsystems);
  std::memset(&run.api, 0, sizeof run.api);
  run.exit_code = 1;
  if (fill_table(subsystems, run)) {
    if (negotiation_refusal(entry != nullptr, descriptor, run.offered) != Refusal::none)
      report_refusal(run, entry != nullptr, descriptor);
    else if (run_start(subsystems, run))
      run.exit_code = entry(&run.api);
  }
  run_end(subsystems, run);
  return run.exit_code;
}

// Adapters for the hooks most subsystems have: slots without services of
// their own, and an end that cannot fail.
template <typename Run, void (*Fill)(tavix_api&)>
bool fill_slots(Run& run) {
  Fill(run.api);
  return true;
}

template <typename Run, void (*End)()>
Ending always_ends(Run&) {
  End();
  return Ending::ended;
}

}  // namespace qorven::lifecycle
