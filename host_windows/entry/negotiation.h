// The Windows host's reports of a refused launch descriptor, exactly as an
// application's author reads them. The test itself is both hosts' own
// (host_common/negotiation.h); the Linux host words a refusal in one line.
#pragma once

#include <tavix/tavix.h>

#include <cstdint>

#include "host_common/negotiation.h"

namespace qorven {

// Every report is formatted into a buffer of this size.
inline constexpr uint32_t kHostReportBytes = 512;

// Writes one report (text and debugger output on the host).
using HostReportFunction = void (*)(const char* text);

// Every report of a refusal, in order, each to `report`: the failure, what
// was required against what is available, and a missing entry.
void negotiation_report_refusal(bool entry_present, const tavix_descriptor* descriptor,
                                uint64_t offered, HostReportFunction report);

}  // namespace qorven
