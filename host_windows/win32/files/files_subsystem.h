// Files and volumes as one subsystem of the Windows host's entry: its slots
// in the table, the volume walk at the start of a run, and the files an
// application left open closed at its end.
#pragma once

#include <tavix/tavix.h>

namespace qorven {

void files_fill_table(tavix_api* api);

void files_run_start(tavix_api* api);

void files_run_end();

}  // namespace qorven
