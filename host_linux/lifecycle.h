// The parts of the host and what each does over one run of an application,
// declared once in one list that TavixRun walks, so that the whole life of a
// run reads in one place and a new part cannot forget its reset.
#pragma once

#include <tavix/tavix.h>

#include <cstdint>
#include <span>

namespace qorven::lifecycle {

// Any hook may be null.
struct Subsystem {
  // Back to the state of a fresh process, before the table is filled.
  void (*run_start)();
  // Stores the part's slots in the cleared table; the services it offers
  // beyond the host's base set.
  uint64_t (*fill)(tavix_api& api);
  // After the entry has returned, or the application was refused: false
  // fails the run, and the parts after it are left as they are.
  bool (*run_end)();
};

inline void run_start(std::span<const Subsystem> subsystems) {
  for (const Subsystem& subsystem : subsystems) {
    if (subsystem.run_start != nullptr)
      subsystem.run_start();
  }
}

// In list order, so that a later part may replace an earlier part's slots.
inline uint64_t fill(std::span<const Subsystem> subsystems, tavix_api& api) {
  uint64_t services = 0;
  for (const Subsystem& subsystem : subsystems) {
    if (subsystem.fill != nullptr)
      services |= subsystem.fill(api);
  }
  return services;
}

inline bool run_end(std::span<const Subsystem> subsystems) {
  for (const Subsystem& subsystem : subsystems) {
    if (subsystem.run_end != nullptr && !subsystem.run_end())
      return false;
  }
  return true;
}

// Adapters for the hooks most parts have: slots and no services of their
// own, and an end that cannot fail.
template <void (*Fill)(tavix_api&)>
uint64_t slots_only(tavix_api& api) {
  Fill(api);
  return 0;
}

template <void (*End)()>
bool always_ends() {
  End();
  return true;
}

}  // namespace qorven::lifecycle
