// The test of a launch descriptor against what a host offers, the same on
// both hosts; each host words its refusal itself.
#pragma once

#include <tavix/tavix.h>

#include <cstdint>

namespace qorven {

// Services every host offers whatever the machine has; each subsystem adds
// the bit of a service it can serve on this machine (clock, graphics, audio).
inline constexpr uint64_t kServicesAlwaysOffered =
    SERVICE_BASE_0 | SERVICE_INPUT | SERVICE_BASE_5 | SERVICE_BASE_6 | SERVICE_BASE_9;

inline constexpr uint32_t kDescriptorSize = sizeof(tavix_descriptor);
inline constexpr uint16_t kDescriptorVersionMajor = 1;
inline constexpr uint16_t kDescriptorVersionMinor = 0;

// The first test that failed, in the order they are made; a later test is
// made only when every earlier one passed.
enum class Refusal : uint8_t {
  none,
  no_entry,
  no_descriptor,
  size,
  version_major,
  version_minor,
  api_bytes,
  api_level,
  services,
};

// The size alone: a descriptor that says it is shorter may end right after
// it, so no other field is read until the size is known to cover them.
uint32_t descriptor_size(const tavix_descriptor* descriptor);

// The table's own size and level, which the application's start-up checks
// in turn, and the display size: the same on both hosts.
void negotiation_fill_table(tavix_api& api);

// Refusal::none when the application may run with a table that offers
// `offered`.
Refusal negotiation_refusal(bool entry_present, const tavix_descriptor* descriptor,
                            uint64_t offered);

}  // namespace qorven
