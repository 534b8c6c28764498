// The Linux host's heap slots, which register every block they hand out so
// that foreign pointers are refused, against the system allocator they wrap,
// on the program heap benchmark's trace.
#include <benchmark/benchmark.h>

#include "heap_trace.h"
#include "host_harness.h"

namespace {

using namespace heap_trace;

struct HeapSlots {
  void* allocate(uint64_t size) { return api.heap_alloc(size); }
  void* reallocate(void* payload, uint64_t size) { return api.heap_realloc(payload, size); }
  void release(void* payload) { api.heap_free(payload); }
  void reset() {}

  const tavix_api& api;
};

void BM_HeapSlots(benchmark::State& state) {
  tavix_test::run_in_host([&](const tavix_api& api) {
    HeapSlots slots{api};
    replay_trace(state, slots);
    return 0;
  });
}

void BM_SystemMalloc(benchmark::State& state) {
  SystemMalloc allocator;
  replay_trace(state, allocator);
}

BENCHMARK(BM_SystemMalloc)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_HeapSlots)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
