#include "argument_line.h"

namespace tavix_app {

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

}  // namespace tavix_app
