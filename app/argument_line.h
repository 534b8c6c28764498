// The command line that the host serves to the application.
#ifndef TAVIX_APP_ARGUMENT_LINE_H
#define TAVIX_APP_ARGUMENT_LINE_H

#include <stddef.h>

namespace tavix_app {

constexpr size_t kArgumentLineSize = 4096;

// Joins arguments 1 to count-1 with single blanks into `line`, at most 4095
// bytes and a NUL; what does not fit is cut off.
void join_arguments(char (&line)[kArgumentLineSize], size_t count, char* const* arguments);

}  // namespace tavix_app

#endif
