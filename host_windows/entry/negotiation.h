// The Windows host's test of a launch descriptor against what it offers,
// and the reports of a refusal, exactly as an application's author reads
// them.
#pragma once

#include <tavix/tavix.h>

#include <cstdint>

namespace qorven {

// Services offered whatever the machine has; the clock, window and audio
// add theirs at start.
inline constexpr uint64_t kOfferedServicesBase = 0x265;
// Every report is formatted into a buffer of this size.
inline constexpr uint32_t kHostReportBytes = 512;

// Writes one report (text and debugger output on the host).
using HostReportFunction = void (*)(const char* text);

// True when the application may run: both pointers present, size 32,
// version 1.0, at most the table's bytes and API level, and every required
// service offered. Otherwise every report of the refusal goes to `report`.
bool negotiation_accepts(bool entry_present, const tavix_descriptor* descriptor, uint64_t offered,
                         HostReportFunction report);

}  // namespace qorven
