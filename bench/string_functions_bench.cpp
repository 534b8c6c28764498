// The application side's memcpy, memset and strlen kernels (the set the
// processor gets) against glibc's at 16 B, 256 B, 4 KiB and 1 MiB.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "string_kernels.h"

namespace {

const tavix::fast_string::Kernels& chosen() {
  // Initialised on the first call, so the processor's features are looked up once; the benchmarks
  // call this before their timed loops.
  static const auto& kernels = tavix::fast_string::kernels_for(tavix::fast_string::cpu_features());
  return kernels;
}

// glibc's, called through a pointer like ours, so that the compiler cannot
// inline or drop the call.
void* (*volatile GlibcCopy)(void*, const void*, size_t) = std::memcpy;
void* (*volatile GlibcFill)(void*, int, size_t) = std::memset;
size_t (*volatile GlibcLength)(const char*) = std::strlen;

template <bool kOurs>
void copy(benchmark::State& state) {
  auto size = static_cast<size_t>(state.range(0));
  // Both vectors are filled on construction, so their pages are already touched and first-use page
  // faults stay out of the timing.
  std::vector<char> from(size, 'a'), to(size);
  // One read of the volatile pointer into a local, so the loop times only the indirect call, the
  // same for both sides.
  auto function = kOurs ? chosen().copy : GlibcCopy;
  for (auto _ : state) {
    function(to.data(), from.data(), size);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

template <bool kOurs>
void fill(benchmark::State& state) {
  auto size = static_cast<size_t>(state.range(0));
  std::vector<char> to(size);
  auto function = kOurs ? chosen().fill : GlibcFill;
  for (auto _ : state) {
    function(to.data(), 'b', size);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

template <bool kOurs>
void length(benchmark::State& state) {
  auto size = static_cast<size_t>(state.range(0));
  std::vector<char> text(size, 'c');
  // The terminator takes the last byte, so a size of 16 measures a string of length 15. A size of
  // 0 would make back() undefined.
  text.back() = '\0';
  auto function = kOurs ? chosen().length : GlibcLength;
  for (auto _ : state)
    benchmark::DoNotOptimize(function(text.data()));
  // Counts the terminator too, since strlen has to reach it.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void sizes(benchmark::internal::Benchmark* benchmark) {
  // Each size becomes a separate run, read back through state.range(0); length needs them all
  // above zero.
  for (int64_t size : {16, 256, 4096, 1 << 20})
    benchmark->Arg(size);
}

BENCHMARK(copy<true>)->Name("memcpy/tavix")->Apply(sizes);
BENCHMARK(copy<false>)->Name("memcpy/glibc")->Apply(sizes);
BENCHMARK(fill<true>)->Name("memset/tavix")->Apply(sizes);
BENCHMARK(fill<false>)->Name("memset/glibc")->Apply(sizes);
BENCHMARK(length<true>)->Name("strlen/tavix")->Apply(sizes);
BENCHMARK(length<false>)->Name("strlen/glibc")->Apply(sizes);

}  // namespace
