// Application mutexes and conditions.
#include "host.h"

namespace qorven {

void sync_fill_table(tavix_api&) {}

}  // namespace qorven
