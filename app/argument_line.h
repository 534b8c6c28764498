// The command line that the host serves to the application.
#ifndef TAVIX_APP_ARGUMENT_LINE_H
#define TAVIX_APP_ARGUMENT_LINE_H

#include <stddef.h>

namespace tavix::app {

constexpr size_t kArgumentLineSize = 4096;

// Joins arguments 1 to count-1 with single blanks into `line`, at most 4095
// bytes and a NUL; what does not fit is cut off.
void join_arguments(char (&line)[kArgumentLineSize], size_t count, char* const* arguments);

// The same arguments quoted by the Windows C runtime's rules, so that the
// standard C layer, which splits the line by them, gets each one back as it
// was (blanks, quotes, backslashes, empty ones). What loaders that enter
// through tavix_elf_entry hand the host. An argument that does not fit
// whole is left out with all that follow; returns how many went in.
size_t quote_arguments(char (&line)[kArgumentLineSize], size_t count, char* const* arguments);

}  // namespace tavix::app

#endif
