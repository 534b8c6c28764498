// The program heap against malloc on one shared trace: sizes mostly 16 B to
// 4 KiB, 45/45/10 malloc/free/realloc around a steady live count. Linking
// jemalloc or mimalloc replaces malloc in the whole program, so each of them
// gets an executable of its own built from this source, which names it in
// PROGRAM_HEAP_BENCH_MALLOC; the glibc one also runs the program heap and the
// plain first-fit walk the tests check it against.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "program_heap.h"
#include "program_heap_reference.h"

namespace {

using namespace qorven;

enum class OpKind : uint8_t { kAllocate, kFree, kReallocate };

struct Op {
  OpKind kind;
  uint32_t slot;
  uint32_t size;
};

struct Trace {
  std::size_t slots;
  std::vector<Op> warm_up;  // fills the live set, untimed
  std::vector<Op> steady;
};

constexpr std::size_t kSteadyOps = 1 << 20;

uint32_t request_size(std::mt19937_64& random) {
  if (random() % 100 < 95)
    return 16 + random() % (4096 - 16 + 1);
  return 4097 + random() % (16384 - 4096);
}

Trace make_trace(std::size_t live) {
  std::mt19937_64 random(live);
  Trace trace{2 * live + 64, {}, {}};
  std::vector<uint32_t> free_slots, live_slots;
  for (std::size_t slot = trace.slots; slot-- > 0;)
    free_slots.push_back(uint32_t(slot));
  auto allocate = [&](std::vector<Op>& ops) {
    uint32_t slot = free_slots.back();
    free_slots.pop_back();
    live_slots.push_back(slot);
    ops.push_back(Op{OpKind::kAllocate, slot, request_size(random)});
  };
  while (live_slots.size() < live)
    allocate(trace.warm_up);
  while (trace.steady.size() < kSteadyOps) {
    uint64_t kind = random() % 100;
    bool room = !free_slots.empty();
    if ((kind < 45 && room) || live_slots.empty()) {
      allocate(trace.steady);
      continue;
    }
    std::size_t at = random() % live_slots.size();
    uint32_t slot = live_slots[at];
    if (kind < 90) {
      live_slots[at] = live_slots.back();
      live_slots.pop_back();
      free_slots.push_back(slot);
      trace.steady.push_back(Op{OpKind::kFree, slot, 0});
    } else {
      trace.steady.push_back(Op{OpKind::kReallocate, slot, request_size(random)});
    }
  }
  return trace;
}

const Trace& trace_for(std::size_t live) {
  static std::map<std::size_t, Trace> traces;
  auto found = traces.find(live);
  if (found == traces.end())
    found = traces.emplace(live, make_trace(live)).first;
  return found->second;
}

#ifdef PROGRAM_HEAP_BENCH_MALLOC
constexpr const char* kMallocName = PROGRAM_HEAP_BENCH_MALLOC;
constexpr bool kRunsProgramHeaps = false;
#else
constexpr const char* kMallocName = "glibc";
constexpr bool kRunsProgramHeaps = true;
#endif

struct SystemMalloc {
  void* allocate(uint64_t size) { return std::malloc(size); }
  void* reallocate(void* payload, uint64_t size) { return std::realloc(payload, size); }
  void release(void* payload) { std::free(payload); }
  void reset() {}
};

void* map_pages(uint64_t pages) {
  void* memory = mmap(nullptr, pages * kProgramHeapPageSize, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

int unmap_pages(void* base, uint64_t pages) {
  return munmap(base, pages * kProgramHeapPageSize);
}

struct IndexedHeap {
  IndexedHeap() { program_heap_init(&heap, map_pages, unmap_pages); }
  ~IndexedHeap() { program_heap_cleanup(&heap); }
  void* allocate(uint64_t size) { return program_heap_alloc(&heap, size); }
  void* reallocate(void* payload, uint64_t size) {
    return program_heap_realloc(&heap, payload, size);
  }
  void release(void* payload) { program_heap_free(&heap, payload); }
  void reset() { program_heap_cleanup(&heap); }
  std::size_t index_bytes() const { return heap.index.bytes(); }
  // Blocks in use and free, counted along the regions' header chains.
  std::size_t blocks() const {
    std::size_t count = 0;
    for (const program_heap_region& region : heap.regions) {
      if (region.base == 0)
        continue;
      for (auto* block = reinterpret_cast<const program_heap_block*>(region.base); block != nullptr;
           block = block->next)
        ++count;
    }
    return count;
  }

  program_heap heap;
};

struct PlainWalk {
  ~PlainWalk() { heap.cleanup(); }
  void* allocate(uint64_t size) { return heap.alloc(size); }
  void* reallocate(void* payload, uint64_t size) { return heap.realloc(payload, size); }
  void release(void* payload) { heap.free(payload); }
  void reset() { heap.cleanup(); }

  testing::ReferenceHeap heap{map_pages, unmap_pages};
};

template <class Allocator>
bool apply(Allocator& allocator, std::vector<void*>& slots, const Op& op) {
  void*& slot = slots[op.slot];
  switch (op.kind) {
    case OpKind::kAllocate:
      slot = allocator.allocate(op.size);
      if (slot == nullptr)
        return false;
      *static_cast<char*>(slot) = 1;
      return true;
    case OpKind::kFree:
      allocator.release(slot);
      slot = nullptr;
      return true;
    case OpKind::kReallocate:
      slot = allocator.reallocate(slot, op.size);
      return slot != nullptr;
  }
  return false;
}

template <class Allocator>
bool start(Allocator& allocator, std::vector<void*>& slots, const Trace& trace) {
  for (void*& slot : slots) {
    if (slot != nullptr)
      allocator.release(slot);
    slot = nullptr;
  }
  allocator.reset();
  for (const Op& op : trace.warm_up) {
    if (!apply(allocator, slots, op))
      return false;
  }
  return true;
}

template <class Allocator>
void BM_Trace(benchmark::State& state) {
  const Trace& trace = trace_for(std::size_t(state.range(0)));
  Allocator allocator;
  std::vector<void*> slots(trace.slots, nullptr);
  if (!start(allocator, slots, trace))
    return state.SkipWithError("out of memory");
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == trace.steady.size()) {
      state.PauseTiming();
      bool ready = start(allocator, slots, trace);
      next = 0;
      state.ResumeTiming();
      if (!ready)
        return state.SkipWithError("out of memory");
    }
    if (!apply(allocator, slots, trace.steady[next++])) {
      return state.SkipWithError("out of memory");
    }
  }
  state.SetItemsProcessed(state.iterations());
  // Host memory of the placement index for each block, in use or free.
  if constexpr (requires { allocator.index_bytes(); })
    state.counters["index_bytes_per_block"] =
        double(allocator.index_bytes()) / double(allocator.blocks());
  start(allocator, slots, Trace{});
}

template <class Allocator>
benchmark::internal::Benchmark* register_trace(const std::string& allocator) {
  return benchmark::RegisterBenchmark(("trace/" + allocator).c_str(), BM_Trace<Allocator>);
}

// The plain walk visits the block chains on every operation, so its cost grows
// with the live count: it replays only the start of the steady phase, and not
// at 100,000 live blocks, where filling the live set alone walks billions of
// blocks.
void register_plain_walk() {
  register_trace<PlainWalk>("plain_walk")->Arg(1000)->Iterations(1 << 18);
  register_trace<PlainWalk>("plain_walk")->Arg(10000)->Iterations(1 << 14);
}

bool register_benchmarks() {
  for (int64_t live : {1000, 10000, 100000}) {
    register_trace<SystemMalloc>(kMallocName)->Arg(live);
    if (kRunsProgramHeaps)
      register_trace<IndexedHeap>("program_heap")->Arg(live);
  }
  if (kRunsProgramHeaps)
    register_plain_walk();
  return true;
}

[[maybe_unused]] const bool registered = register_benchmarks();

}  // namespace
