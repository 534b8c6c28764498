// The argument text of a Windows command line: what follows the program
// name. Written for any character type, so that the native tests read the
// very rule the host applies to the system's UTF-16 line.
#pragma once

namespace qorven {

// The rest of `line` after the program name and the blanks and tabs after
// it, unchanged (its quotes and trailing blanks kept). Outside double quotes
// a blank or tab ends the name; a double quote turns quoting on or off and
// belongs to nothing kept.
template <typename Char>
const Char* command_line_arguments(const Char* line) {
  bool quoted = false;
  for (; *line != Char{0}; ++line) {
    if (*line == Char{'"'})
      quoted = !quoted;
    else if (!quoted && (*line == Char{' '} || *line == Char{'\t'}))
      break;
  }
  while (*line == Char{' '} || *line == Char{'\t'})
    ++line;
  return line;
}

}  // namespace qorven
