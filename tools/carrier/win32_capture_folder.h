// The capture folder of a run, on Windows: the directory TAVIX_CAPTURE
// names. Only the capturing carrier has it; the carriers that ship with an
// application do not look at the variable.
#ifndef TAVIX_TOOLS_CARRIER_WIN32_CAPTURE_FOLDER_H
#define TAVIX_TOOLS_CARRIER_WIN32_CAPTURE_FOLDER_H

#include <memory>

#include "capture_folder.h"

namespace tavix::carrier {

// The folder the environment names, or null when it names none.
std::unique_ptr<tavix::capture::CaptureFolder> capture_folder_from_environment();

}  // namespace tavix::carrier

#endif
