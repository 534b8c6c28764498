// The clocks the layer's time functions share.
#ifndef TAVIX_STDC_CLOCKS_H
#define TAVIX_STDC_CLOCKS_H

#include <stdint.h>
#include <time.h>

namespace tavix::stdc {

constexpr uint64_t kNanosecondsPerSecond = 1000000000u;

// The clock's reading in nanoseconds (0 when the host cannot read it);
// false for a clock the layer does not know.
bool clock_nanoseconds(clockid_t clock, uint64_t& nanoseconds);

// Sleeps at least `nanoseconds`, letting other threads run meanwhile.
void sleep_nanoseconds(uint64_t nanoseconds);

}  // namespace tavix::stdc

#endif
