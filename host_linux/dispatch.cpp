// Main-thread dispatch queue.
#include "host.h"

namespace qorven {

void dispatch_fill_table(tavix_api&) {}
void dispatch_discard_all() {}

}  // namespace qorven
