// What the file services reported during a test.
#pragma once

#include <string>

namespace qorven::test {

// Everything reported since the last call, which forgets it.
std::string take_files_reports();

}  // namespace qorven::test
