#include "host.h"

namespace qorven {

void files_fill_table(tavix_api&) {}

}  // namespace qorven
