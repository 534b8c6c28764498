// A command line's arguments by the Windows C runtime's rules, which the
// layer applies wherever the process's own vector is not at hand: the
// Windows host's argument text, and the text that loaders quote by the same
// rules (quote_arguments). Free of newlib, so that it is tested natively.
#ifndef TAVIX_STDC_COMMAND_LINE_H
#define TAVIX_STDC_COMMAND_LINE_H

#include <stddef.h>

namespace tavix::stdc {

// Splits `line` into its arguments: blanks and tabs separate them outside
// double quotes; a double quote turns quoting on or off, and inside quotes
// "" stands for one quote; 2n backslashes before a quote give n backslashes
// and the quote still counts, 2n+1 give n and a literal quote; other
// backslashes are literal. The texts go to `storage` (strlen(line) + 1
// bytes are always enough), their starts to `arguments`, at most
// `capacity` of them (strlen(line) / 2 + 1 are always enough). Returns how
// many arguments the line holds.
size_t split_command_line(const char* line, char* storage, char** arguments, size_t capacity);

}  // namespace tavix::stdc

#endif
