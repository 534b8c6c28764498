#include "argument_line.h"

#include <string.h>

namespace tavix::app {

void join_arguments(char (&line)[kArgumentLineSize], size_t count, char* const* arguments) {
  constexpr size_t kLast = kArgumentLineSize - 1;
  size_t pos = 0;
  line[0] = '\0';
  for (size_t index = 1; index < count; ++index) {
    // The blank separates from what came before, so an empty argument still
    // leaves one once the line has text.
    if (index > 1 && pos > 0 && pos + 1 <= kLast)
      line[pos++] = ' ';
    for (const char* byte = arguments[index]; *byte != '\0' && pos < kLast; ++byte)
      line[pos++] = *byte;
    line[pos] = '\0';
  }
}

namespace {

bool needs_quotes(const char* argument) {
  return argument[0] == '\0' || strpbrk(argument, " \t\"") != nullptr;
}

// Writes `argument`, quoted where it needs it, at `out` if it fits below
// `end`; returns the position after it, or null when it does not fit.
char* quote_one(const char* argument, char* out, const char* end) {
  auto put = [&](char c, size_t times) {
    for (; times > 0; --times) {
      if (out == end)
        return false;
      *out++ = c;
    }
    return true;
  };
  if (!needs_quotes(argument)) {
    for (const char* c = argument; *c != '\0'; ++c)
      if (!put(*c, 1))
        return nullptr;
    return out;
  }
  if (!put('"', 1))
    return nullptr;
  for (const char* c = argument;; ++c) {
    size_t backslashes = 0;
    for (; *c == '\\'; ++c)
      ++backslashes;
    // Backslashes double before a quote, the closing one included.
    if (*c == '\0')
      return put('\\', 2 * backslashes) && put('"', 1) ? out : nullptr;
    bool escaped = *c == '"' ? put('\\', 2 * backslashes + 1) : put('\\', backslashes);
    if (!escaped || !put(*c, 1))
      return nullptr;
  }
}

}  // namespace

size_t quote_arguments(char (&line)[kArgumentLineSize], size_t count, char* const* arguments) {
  char* out = line;
  const char* end = line + kArgumentLineSize - 1;
  size_t quoted = 0;
  for (size_t index = 1; index < count; ++index) {
    char* start = out;
    char* after = nullptr;
    if (index == 1 || out != end) {
      if (index > 1)
        *out++ = ' ';
      after = quote_one(arguments[index], out, end);
    }
    if (after == nullptr) {
      out = start;
      break;
    }
    out = after;
    ++quoted;
  }
  *out = '\0';
  return quoted;
}

}  // namespace tavix::app
