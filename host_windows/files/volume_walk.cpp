// Usable drive letters into Drives, in letter order.
#include "volume_walk.h"

#include "drives.h"

namespace qorven {

// Letters are taken from bit 0 up and appended only when both queries succeed, so skipped ones
// leave no gap: with A and C usable, C gets drive index 1.
void volume_walk(uint32_t mask, const VolumeQueries& queries) {
  drives_clear();
  for (uint32_t i = 0; i < kDriveLetters; ++i) {
    if ((mask & (1u << i)) == 0)
      continue;
    VolumeFacts facts{static_cast<char>('A' + i), 0, 0, 0};
    facts.drive_type = queries.drive_type(facts.letter);
    if (queries.total_bytes(facts.letter, &facts.capacity) &&
        queries.file_system_flags(facts.letter, &facts.file_system_flags))
      drives_append(drive_make(facts));
  }
}

}  // namespace qorven
