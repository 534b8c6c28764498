// Console text, text style and the heap slots of the core.
#include <cstdio>
#include <cstdlib>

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

TAVIX_CALL void* heap_alloc(uint64_t size) {
  return std::malloc(size);
}
TAVIX_CALL void* heap_calloc(uint64_t count, uint64_t size) {
  return std::calloc(count, size);
}
TAVIX_CALL void* heap_realloc(void* block, uint64_t size) {
  return std::realloc(block, size);
}
TAVIX_CALL int32_t heap_free(void* block) {
  std::free(block);
  return 0;
}

}  // namespace

void console_fill_table(tavix_api& api) {
  api.text_write = host_write;
  api.text_style = style;
  api.heap_alloc = heap_alloc;
  api.heap_calloc = heap_calloc;
  api.heap_realloc = heap_realloc;
  api.heap_free = heap_free;
}

}  // namespace qorven
