// What the main executable of the process is built as.
#pragma once

namespace qorven {

// True when its PE header names the graphical subsystem.
bool graphical_application();

}  // namespace qorven
