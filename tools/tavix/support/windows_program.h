// The Windows program that runs an application file: the file itself when
// it is already a packed program with qorven.dll beside it, the NAME.exe the
// build packed beside a Linux file when it carries that very file, or else
// one packed (or copied) into a folder of its own beside this SDK's
// qorven.dll.
#ifndef TAVIX_TOOLS_TAVIX_SUPPORT_WINDOWS_PROGRAM_H
#define TAVIX_TOOLS_TAVIX_SUPPORT_WINDOWS_PROGRAM_H

#include <filesystem>

#include "application_file.h"
#include "sdk_layout.h"

namespace tavix::cli {

// folder: where a program is packed when one is needed. Throws Failure.
std::filesystem::path windows_program_for(const ApplicationFile& file, const SdkLayout& sdk,
                                          const std::filesystem::path& folder,
                                          bool graphical = false);

// Packs a Linux application file into output with the SDK's carrier stub.
void pack_with_sdk(const ApplicationFile& file, const SdkLayout& sdk,
                   const std::filesystem::path& output, bool graphical);

// NAME for a file NAME or NAME.exe.
std::string application_name(const std::filesystem::path& path);

}  // namespace tavix::cli

#endif
