// One run of the Windows host, as its subsystems see it. The life of a run
// and what each hook means are host_common/lifecycle.h's, as on Linux; the
// list itself is in subsystems.cpp.
#pragma once

#include <tavix/tavix.h>

#include <cstdint>

#include "host_common/lifecycle.h"

namespace qorven {

struct HostRun {
  tavix_api& api;
  uint64_t offered;   // the services negotiation compares with the descriptor
  int32_t exit_code;  // 1 until the application's entry has returned
  bool graphical;     // the main executable is built for the graphical subsystem
};

using HostSubsystem = lifecycle::Subsystem<HostRun>;
using lifecycle::Ending;

// Every subsystem of the host, in the order of a run's life.
lifecycle::SubsystemList<HostRun> host_subsystems();

}  // namespace qorven
