// One allocation trace shared by the heap benchmarks: sizes mostly 16 B to
// 4 KiB, 45/45/10 malloc/free/realloc around a steady live count, replayed
// through any allocator with allocate, reallocate, release and reset.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

namespace tavix::bench {

// Builds a repeatable list of heap operations and replays it through an allocator passed as a
// template parameter. Operations name slots, not addresses: make_trace decides which slot is
// filled, freed or resized, and apply turns that into calls on a vector of pointers indexed by
// slot. A replay begins with start, which empties the vector and runs the warm-up, because the
// steady operations assume exactly the live set it leaves.
enum class OpKind : uint8_t { kAllocate, kFree, kReallocate };

struct Op {
  OpKind kind;
  uint32_t slot;
  uint32_t size;
};

// A default Trace{} has no warm-up, so passing it to start only releases what is live.
struct Trace {
  std::size_t slots;
  std::vector<Op> warm_up;  // fills the live set, untimed
  std::vector<Op> steady;
};

constexpr std::size_t kSteadyOps = 1 << 20;

inline uint32_t request_size(std::mt19937_64& random) {
  // 95 in 100 requests fall in 16 to 4096; the rest in 4097 to 16384, since the remainder is at
  // most 12287.
  if (random() % 100 < 95)
    return 16 + random() % (4096 - 16 + 1);
  return 4097 + random() % (16384 - 4096);
}

inline Trace make_trace(std::size_t live) {
  // Seeding with the live count gives the same trace for the same argument on every run.
  std::mt19937_64 random(live);
  Trace trace{2 * live + 64, {}, {}};
  std::vector<uint32_t> free_slots, live_slots;
  // Pushed from the highest down, so that slot 0 is at the back and is taken first.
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
    // With no free slot, a draw below 45 falls through and becomes a free; with nothing live, any
    // draw allocates, which also keeps the modulo below from dividing by zero.
    if ((kind < 45 && room) || live_slots.empty()) {
      allocate(trace.steady);
      continue;
    }
    std::size_t at = random() % live_slots.size();
    uint32_t slot = live_slots[at];
    if (kind < 90) {
      // The last entry fills the gap, so removal takes constant time; order is irrelevant to
      // random picks.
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

// Inserting into a std::map leaves references to its elements valid, so callers may keep the
// result.
inline const Trace& trace_for(std::size_t live) {
  static std::map<std::size_t, Trace> traces;
  auto found = traces.find(live);
  if (found == traces.end())
    found = traces.emplace(live, make_trace(live)).first;
  return found->second;
}

struct SystemMalloc {
  void* allocate(uint64_t size) { return std::malloc(size); }
  void* reallocate(void* payload, uint64_t size) { return std::realloc(payload, size); }
  void release(void* payload) { std::free(payload); }
  void reset() {}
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
  // Blocks go back one by one before reset, which may tear down the heap they belong to.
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

// Replays the trace for the live count in the benchmark's argument.
template <class Allocator>
void replay_trace(benchmark::State& state, Allocator& allocator) {
  const Trace& trace = trace_for(std::size_t(state.range(0)));
  std::vector<void*> slots(trace.slots, nullptr);
  if (!start(allocator, slots, trace))
    return state.SkipWithError("out of memory");
  std::size_t next = 0;
  for (auto _ : state) {
    // The steady part cannot simply wrap around: its first operations expect the warm-up's live
    // set, not the one its end leaves.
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
  // Comes after the counters are read, since releasing and resetting would change them.
  start(allocator, slots, Trace{});
}

}  // namespace tavix::bench
