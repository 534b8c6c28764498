/*
 * Makes one pass over the line: split_command_line skips blanks and notes each start, while
 * copy_argument unquotes one argument and advances the shared output position.
 */
#include "command_line.h"

namespace tavix::stdc {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Copies one argument from `line` to `out`; returns where the line goes on.
const char* copy_argument(const char* line, char*& out) {
  bool quoted = false;
  for (;;) {
    size_t backslashes = 0;
    while (*line == '\\') {
      ++line;
      ++backslashes;
    }
    bool literal_quote = false;
    if (*line == '"') {
      if (backslashes % 2 != 0) {
        literal_quote = true;
      } else if (quoted && line[1] == '"') {
        literal_quote = true;
        ++line;
      } else {
        quoted = !quoted;
      }
      // Only backslashes before a quote are halved: three leave one and a literal quote, two leave
      // one and a quote that toggles.
      backslashes /= 2;
    }
    for (; backslashes > 0; --backslashes)
      *out++ = '\\';
    if (*line == '\0' || (!quoted && is_blank(*line)))
      return line;
    if (*line != '"' || literal_quote)
      *out++ = *line;
    ++line;
  }
}

}  // namespace

size_t split_command_line(const char* line, char* storage, char** arguments, size_t capacity) {
  size_t count = 0;
  char* out = storage;
  for (;;) {
    while (is_blank(*line))
      ++line;
    if (*line == '\0')
      return count;
    char* start = out;
    line = copy_argument(line, out);
    *out++ = '\0';
    // Arguments past the capacity are still stored and counted, so a larger result reveals them.
    if (count < capacity)
      arguments[count] = start;
    ++count;
  }
}

}  // namespace tavix::stdc
