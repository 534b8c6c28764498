// The walk over the drive letters that fills Drives, over the three system
// queries it needs, so that any drive set can be laid out for it.
#pragma once

#include <cstdint>

namespace qorven {

struct VolumeQueries {
  uint32_t (*drive_type)(char letter);
  // False for a letter without media or volume.
  bool (*total_bytes)(char letter, uint64_t* total);
  bool (*file_system_flags)(char letter, uint32_t* flags);
};

// Forgets the drives, then records every letter of `mask` (bit 0 for 'A')
// whose size and flags can be read, in letter order.
void volume_walk(uint32_t mask, const VolumeQueries& queries);

}  // namespace qorven
