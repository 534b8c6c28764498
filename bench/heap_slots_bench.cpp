// The Linux host's heap slots, which register every block they hand out so
// that foreign pointers are refused, against the system allocator they wrap,
// on the program heap benchmark's trace.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "heap_trace.h"
#include "host_harness.h"

namespace {

using namespace tavix::bench;

struct HeapSlots {
  void* allocate(uint64_t size) { return alloc(size); }
  void* reallocate(void* payload, uint64_t size) { return realloc(payload, size); }
  void release(void* payload) { free(payload); }
  void reset() {}

  decltype(tavix_api::heap_alloc) alloc;
  decltype(tavix_api::heap_realloc) realloc;
  decltype(tavix_api::heap_free) free;
};

HeapSlots slots_of(const tavix_api& api) {
  return HeapSlots{api.heap_alloc, api.heap_realloc, api.heap_free};
}

// Slots of the same shape without the pointer check: the Microsoft
// convention through a pointer, straight on to the system allocator.
[[gnu::noinline]] TAVIX_CALL void* unchecked_alloc(uint64_t size) {
  return std::malloc(size);
}
[[gnu::noinline]] TAVIX_CALL void* unchecked_realloc(void* block, uint64_t size) {
  return std::realloc(block, size);
}
[[gnu::noinline]] TAVIX_CALL int32_t unchecked_free(void* block) {
  std::free(block);
  return 0;
}

// The trace's steady part, replayed a batch at a time.
class Replay {
 public:
  Replay(HeapSlots slots, const Trace& trace)
      : slots_(slots), trace_(trace), live_(trace.slots, nullptr) {}
  ~Replay() { start(slots_, live_, Trace{}); }

  bool restart() {
    next_ = 0;
    return start(slots_, live_, trace_);
  }
  bool has_room_for(std::size_t ops) const { return next_ + ops <= trace_.steady.size(); }
  bool run(std::size_t ops) {
    for (std::size_t end = next_ + ops; next_ < end; ++next_) {
      if (!apply(slots_, live_, trace_.steady[next_]))
        return false;
    }
    return true;
  }

 private:
  HeapSlots slots_;
  const Trace& trace_;
  std::vector<void*> live_;
  std::size_t next_ = 0;
};

void BM_HeapSlots(benchmark::State& state) {
  qorven::test::run_in_host([&](const tavix_api& api) {
    HeapSlots slots = slots_of(api);
    replay_trace(state, slots);
    return 0;
  });
}

void BM_SystemMalloc(benchmark::State& state) {
  SystemMalloc allocator;
  replay_trace(state, allocator);
}

// Batches of the checked slots and of the unchecked ones alternate, each
// with its own live set of the argument's size in the one process heap, so
// that load elsewhere on the machine weighs on both alike. The time is the
// checked slots' alone; "ratio" is checked over unchecked.
void BM_HeapSlotsAgainstUnchecked(benchmark::State& state) {
  constexpr std::size_t kBatch = 4096;
  using Clock = std::chrono::steady_clock;
  const Trace& trace = trace_for(std::size_t(state.range(0)));
  qorven::test::run_in_host([&](const tavix_api& api) {
    Replay checked(slots_of(api), trace);
    Replay unchecked(HeapSlots{unchecked_alloc, unchecked_realloc, unchecked_free}, trace);
    Clock::duration checked_total{}, unchecked_total{};
    bool started = false, checked_first = false;
    for (auto _ : state) {
      if (!started || !checked.has_room_for(kBatch)) {
        started = true;
        if (!checked.restart() || !unchecked.restart()) {
          state.SkipWithError("out of memory");
          return 0;
        }
      }
      checked_first = !checked_first;  // neither always meets the other's leftovers
      Replay& first = checked_first ? checked : unchecked;
      Replay& second = checked_first ? unchecked : checked;
      Clock::time_point start = Clock::now();
      bool ran = first.run(kBatch);
      Clock::time_point middle = Clock::now();
      ran = second.run(kBatch) && ran;
      Clock::time_point end = Clock::now();
      if (!ran) {
        state.SkipWithError("out of memory");
        return 0;
      }
      Clock::duration checked_time = checked_first ? middle - start : end - middle;
      checked_total += checked_time;
      unchecked_total += checked_first ? end - middle : middle - start;
      state.SetIterationTime(std::chrono::duration<double>(checked_time).count());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kBatch));
    state.counters["ratio"] = double(checked_total.count()) / double(unchecked_total.count());
    return 0;
  });
}

BENCHMARK(BM_SystemMalloc)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_HeapSlots)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_HeapSlotsAgainstUnchecked)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime();

}  // namespace
