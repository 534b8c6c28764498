// The validity rule of fs_open_flags' flag word, the same on both hosts.
#pragma once

#include <tavix/tavix.h>

#include <cstdint>

namespace qorven {

// No unknown bit, read or write or both, exclusive only with create,
// truncate and append only with write.
bool open_flags_valid(uint32_t flags);

}  // namespace qorven
