// The drive letters the host serves, found once at start.
#pragma once

namespace qorven {

// Records every usable letter in Drives; reports a missing drive mask.
void volumes_walk();

}  // namespace qorven
