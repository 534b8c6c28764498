#include "host.h"

namespace qorven {

void paths_fill_table(tavix_api&) {}

}  // namespace qorven
