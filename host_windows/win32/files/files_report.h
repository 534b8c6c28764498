// The file services' two diagnostics go out like every host diagnostic.
#pragma once

namespace qorven {

void files_report(const char* text);

}  // namespace qorven
