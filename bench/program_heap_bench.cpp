// The program heap against malloc on one shared trace: sizes mostly 16 B to
// 4 KiB, 45/45/10 malloc/free/realloc around a steady live count. Linking
// jemalloc or mimalloc replaces malloc in the whole program, so each of them
// gets an executable of its own built from this source, which names it in
// PROGRAM_HEAP_BENCH_MALLOC; the glibc one also runs the program heap and the
// plain first-fit walk the tests check it against.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstdint>
#include <string>
#include <vector>

#include "heap_trace.h"
#include "program_heap.h"
#include "program_heap_reference.h"
#include "program_heap_spares.h"

namespace {

using namespace qorven;
using namespace tavix::bench;

#ifdef PROGRAM_HEAP_BENCH_MALLOC
constexpr const char* kMallocName = PROGRAM_HEAP_BENCH_MALLOC;
constexpr bool kRunsProgramHeaps = false;
#else
constexpr const char* kMallocName = "glibc";
constexpr bool kRunsProgramHeaps = true;
#endif

void* map_pages(uint64_t pages) {
  void* memory = mmap(nullptr, pages * kProgramHeapPageSize, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

int unmap_pages(void* base, uint64_t pages) {
  return munmap(base, pages * kProgramHeapPageSize);
}

// The program heap's pages as the Windows host gives them: given-back
// ranges kept for reuse in front of the system's.
program_heap_spares Spares;

void* kept_or_mapped_pages(uint64_t pages) {
  return spares_allocate(Spares, pages, map_pages);
}

int keep_or_unmap_pages(void* base, uint64_t pages) {
  return spares_release(Spares, base, pages, unmap_pages);
}

struct IndexedHeap {
  IndexedHeap() { program_heap_init(&heap, kept_or_mapped_pages, keep_or_unmap_pages); }
  ~IndexedHeap() { reset(); }
  void* allocate(uint64_t size) { return program_heap_alloc(&heap, size); }
  void* reallocate(void* payload, uint64_t size) {
    return program_heap_realloc(&heap, payload, size);
  }
  void release(void* payload) { program_heap_free(&heap, payload); }
  void reset() {
    program_heap_cleanup(&heap);
    spares_release_all(Spares, unmap_pages);
  }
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

  test::ReferenceHeap heap{map_pages, unmap_pages};
};

template <class Allocator>
void BM_Trace(benchmark::State& state) {
  Allocator allocator;
  replay_trace(state, allocator);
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

// A region emptied and taken again: one block of 1 MiB in a heap that holds
// nothing else, allocated and freed; the program heap with its pages kept
// against the same heap on the system's pages alone. The pages are touched,
// as an application's would be.
void BM_RegionChurn(benchmark::State& state) {
  constexpr uint64_t kBytes = uint64_t{1} << 20;
  program_heap heap;
  const bool kept = state.range(0) != 0;
  program_heap_init(&heap, kept ? kept_or_mapped_pages : map_pages,
                    kept ? keep_or_unmap_pages : unmap_pages);
  for (auto _ : state) {
    auto* block = static_cast<char*>(program_heap_alloc(&heap, kBytes));
    for (uint64_t offset = 0; offset < kBytes; offset += kProgramHeapPageSize)
      block[offset] = 1;
    program_heap_free(&heap, block);
  }
  program_heap_cleanup(&heap);
  spares_release_all(Spares, unmap_pages);
  state.SetLabel(kept ? "pages kept" : "system pages");
}

bool register_benchmarks() {
  if (kRunsProgramHeaps)
    benchmark::RegisterBenchmark("region_churn", BM_RegionChurn)->Arg(0)->Arg(1);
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
