// The command line Wine makes for a Windows program from its path and its
// arguments, which Windows holds to 32766 UTF-16 units: past that Wine ends
// at once with status 1 and says nothing.
#ifndef TAVIX_TOOLS_TAVIX_SUPPORT_WINDOWS_COMMAND_LINE_H
#define TAVIX_TOOLS_TAVIX_SUPPORT_WINDOWS_COMMAND_LINE_H

#include <cstddef>
#include <string>
#include <vector>

namespace tavix::cli {

constexpr size_t kWindowsCommandLineMost = 32766;

// UTF-16 units of one word as Wine's command line carries it: each quote
// escaped (the backslashes before it doubled), and the word quoted when it
// is empty or holds a blank or a tab (its final backslashes doubled then).
size_t windows_word_length(const std::string& word);

// Throws Failure when the program's path (always quoted) and the arguments
// make a longer command line than Windows holds.
void check_windows_command_line(const std::string& program_path,
                                const std::vector<std::string>& arguments);

}  // namespace tavix::cli

#endif
