// Worker threads under the turn discipline.
#include "host.h"

namespace qorven {

void threads_fill_table(tavix_api&) {}
void workers_allow() {}
// No worker can exist yet, so there is nothing to stop.
bool workers_shutdown() { return true; }

}  // namespace qorven
