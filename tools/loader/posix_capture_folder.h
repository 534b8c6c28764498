// The capture folder of a run, on Linux: the directory TAVIX_CAPTURE names.
#ifndef TAVIX_TOOLS_LOADER_POSIX_CAPTURE_FOLDER_H
#define TAVIX_TOOLS_LOADER_POSIX_CAPTURE_FOLDER_H

#include <memory>
#include <optional>
#include <string>

#include "capture_folder.h"

namespace tavix::load {

// The folder the environment names, or null when it names none. Throws
// tavix::elf::LoadError when it names one that cannot be opened.
std::unique_ptr<tavix::capture::CaptureFolder> capture_folder_from_environment();

}  // namespace tavix::load

#endif
