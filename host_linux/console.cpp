// Console text and text style.
#include <cstdio>

#include "host.h"

namespace qorven {
namespace {

TAVIX_CALL void host_write(const char* text) {
  if (text == nullptr)
    return;
  std::fputs(text, stdout);
  std::fflush(stdout);
}

// The Linux console has no styles; the six are accepted and change nothing.
TAVIX_CALL int32_t style(uint32_t value) {
  return value <= 5 ? 0 : -1;
}

}  // namespace

void console_fill_table(tavix_api& api) {
  api.text_write = host_write;
  api.text_style = style;
}

}  // namespace qorven
