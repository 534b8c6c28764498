#include "host.h"

namespace qorven {

void clock_fill_table(tavix_api&) {}

}  // namespace qorven
