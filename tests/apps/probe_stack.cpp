// A function with a 256 KiB local array whose far end (its lowest address,
// deepest below the caller) is written first, run on the main thread and on
// a worker with a 1 MiB stack. Application code has no stack probes: a
// host whose stack pages are not all committed faults here.
#include <stdint.h>
#include <stdio.h>

#include <tavix/application.h>

namespace {

constexpr size_t kArraySize = 256 * 1024;
constexpr uint32_t kWorkerStack = 1024 * 1024;

__attribute__((noinline)) uint64_t fill_deep_array() {
  volatile uint8_t array[kArraySize];
  array[0] = 1;
  for (size_t index = kArraySize; index-- > 1;)
    array[index] = static_cast<uint8_t>(index);
  uint64_t sum = 0;
  for (size_t index = 0; index < kArraySize; ++index)
    sum += array[index];
  return sum;
}

TAVIX_CALL uint64_t worker(void*) {
  return fill_deep_array();
}

void report(const tavix_api* api, const char* where, uint64_t sum) {
  char line[64];
  snprintf(line, sizeof line, "%s: %llu\n", where, static_cast<unsigned long long>(sum));
  api->text_write(line);
}

}  // namespace

extern "C" int32_t tavix_cpp_main(const tavix_api* api) {
  report(api, "main thread", fill_deep_array());
  uint64_t sum = 0;
  tavix_handle thread = api->thread_create(worker, nullptr, kWorkerStack);
  if (thread == 0 || api->thread_join(thread, &sum) != 0)
    return 2;
  report(api, "worker", sum);
  return 0;
}
