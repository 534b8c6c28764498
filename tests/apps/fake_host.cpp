// A stand-in for libqorven.so (and, built by the Windows tree, for
// qorven.dll) that serves an application a table shaped by the
// environment, so that tests can reach what the real host never offers:
//   TAVIX_FAKE_SIZE, TAVIX_FAKE_LEVEL   the table's size and API level
//   TAVIX_FAKE_NULL                     comma-separated slots left null
//   TAVIX_FAKE_TIME_UNIX                what time_unix returns
//   TAVIX_FAKE_HEAP_EXHAUSTED           every heap slot fails
//   TAVIX_FAKE_FREE_RESULT              what heap_free returns
//   TAVIX_FAKE_TRACE                    report descriptor and text_write lengths on stderr
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <tavix/tavix_linux.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#define FAKE_HOST_EXPORT __declspec(dllexport)
#else
#define FAKE_HOST_EXPORT __attribute__((visibility("default")))
#endif

namespace {

tavix_api Table;
char Arguments[4096];

uint64_t number_from(const char* name, uint64_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::strtoull(value, nullptr, 0) : fallback;
}

bool tracing() {
  return std::getenv("TAVIX_FAKE_TRACE") != nullptr;
}

bool heap_exhausted() {
  return std::getenv("TAVIX_FAKE_HEAP_EXHAUSTED") != nullptr;
}

TAVIX_CALL void text_write(const char* text) {
  if (tracing())
    std::fprintf(stderr, "text_write %zu\n", std::strlen(text));
  std::fputs(text, stdout);
  std::fflush(stdout);
}

TAVIX_CALL void* heap_alloc(uint64_t size) {
  return heap_exhausted() ? nullptr : std::malloc(size);
}
TAVIX_CALL void* heap_calloc(uint64_t count, uint64_t size) {
  return heap_exhausted() ? nullptr : std::calloc(count, size);
}
TAVIX_CALL void* heap_realloc(void* block, uint64_t size) {
  return heap_exhausted() ? nullptr : std::realloc(block, size);
}
TAVIX_CALL int32_t heap_free(void* block) {
  std::free(block);
  return static_cast<int32_t>(number_from("TAVIX_FAKE_FREE_RESULT", 0));
}

TAVIX_CALL uint64_t time_unix() {
  return number_from("TAVIX_FAKE_TIME_UNIX", 1700000000123456789ull);
}

TAVIX_CALL tavix_handle thread_self() {
  return 1;
}

template <typename Slot>
void offer(const std::string& nulls, const char* name, Slot& slot, Slot function) {
  const std::string listed = "," + nulls + ",";
  // Appended rather than `"," + std::string(name)`, which GCC 12 at -O3
  // mistakes for an overlapping copy (-Wrestrict).
  std::string key(",");
  key.append(name).append(",");
  slot = listed.find(key) == std::string::npos ? function : nullptr;
}

void fill_table() {
  const char* nulls_value = std::getenv("TAVIX_FAKE_NULL");
  std::string nulls = nulls_value != nullptr ? nulls_value : "";
  std::memset(&Table, 0, sizeof Table);
  Table.size = number_from("TAVIX_FAKE_SIZE", TAVIX_API_SIZE);
  Table.api_level = number_from("TAVIX_FAKE_LEVEL", TAVIX_API_LEVEL);
  Table.arguments = Arguments;
  offer(nulls, "text_write", Table.text_write, text_write);
  offer(nulls, "heap_alloc", Table.heap_alloc, heap_alloc);
  offer(nulls, "heap_calloc", Table.heap_calloc, heap_calloc);
  offer(nulls, "heap_realloc", Table.heap_realloc, heap_realloc);
  offer(nulls, "heap_free", Table.heap_free, heap_free);
  offer(nulls, "time_unix", Table.time_unix, time_unix);
  offer(nulls, "thread_self", Table.thread_self, thread_self);
}

}  // namespace

extern "C" FAKE_HOST_EXPORT TAVIX_CALL int32_t TavixRun(tavix_entry entry,
                                                        const tavix_descriptor* descriptor) {
#if defined(_WIN32)
  // Bytes unchanged, as the real hosts write them.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  if (tracing())
    std::fprintf(stderr, "descriptor %" PRIu32 " %u.%u %" PRIu64 " %" PRIu64 " 0x%" PRIx64 "\n",
                 descriptor->size, descriptor->version_major, descriptor->version_minor,
                 descriptor->api_bytes, descriptor->api_level, descriptor->services);
  fill_table();
  return entry(&Table);
}

extern "C" FAKE_HOST_EXPORT int tavix_linux_set_arguments(const char* line) {
  return std::snprintf(Arguments, sizeof Arguments, "%s", line);
}
