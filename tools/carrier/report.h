// How the carrier tells a user why it cannot run the application.
#ifndef TAVIX_TOOLS_CARRIER_REPORT_H
#define TAVIX_TOOLS_CARRIER_REPORT_H

#include <string>

namespace tavix::carrier {

// One line "tavix carrier: PROGRAM: REASON" on standard error and to the
// debugger; a graphical carrier without a standard error stream shows it
// in a message box instead.
void report_failure(const std::wstring& program_path, const std::string& reason);

// The program's file name in UTF-8, without its folder.
std::string program_file_name(const std::wstring& program_path);

}  // namespace tavix::carrier

#endif
