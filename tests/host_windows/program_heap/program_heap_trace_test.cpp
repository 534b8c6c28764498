// Randomized traces run in lockstep on the indexed heap and on the plain
// walk: same addresses, same refusals, same page calls, same header bytes.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "program_heap.h"
#include "program_heap_lockstep.h"

namespace qorven::test {
namespace {

struct TraceShape {
  const char* name;
  uint64_t seed;
  std::size_t steps;
  std::size_t most_live;
  unsigned refuse_pages_percent;
  unsigned refuse_release_percent;
  // Most requests just below and above the largest size class, and tiny ones.
  bool around_class_bound = false;
  // Larger page requests are refused, so regions stay small and the table fills.
  uint64_t most_pages_granted = ~uint64_t{0};
};

void PrintTo(const TraceShape& shape, std::ostream* os) {
  *os << shape.name;
}

class Trace {
 public:
  explicit Trace(const TraceShape& shape) : shape_(shape), random_(shape.seed) {
    heaps_.refuse([&shape] { return refusals(shape); });
  }

  void run() {
    for (std::size_t step = 0; step < shape_.steps && !::testing::Test::HasFailure(); ++step) {
      one_step();
      if (step % 64 == 0)
        heaps_.compare_state();
    }
    heaps_.compare_state();
    heaps_.cleanup();
    heaps_.compare_state();
  }

 private:
  // Each arena draws its refusals from its own copy of one stream.
  static PageRefusals refusals(const TraceShape& shape) {
    auto stream = std::make_shared<std::mt19937_64>(shape.seed * 7 + 1);
    unsigned refuse_pages = shape.refuse_pages_percent;
    unsigned refuse_release = shape.refuse_release_percent;
    uint64_t most_pages = shape.most_pages_granted;
    return PageRefusals{[stream, refuse_pages, most_pages](uint64_t wanted) {
                          return wanted > most_pages || (*stream)() % 100 < refuse_pages;
                        },
                        [stream, refuse_release] { return (*stream)() % 100 < refuse_release; }};
  }

  uint64_t pick(uint64_t below) { return random_() % below; }

  uint64_t request_size() {
    if (shape_.around_class_bound && pick(4) != 0)
      return pick(2) == 0 ? 1 + pick(48) : ProgramHeapIndex::kLargestClassed - 64 + pick(160);
    uint64_t kind = pick(100);
    if (kind < 20)
      return 1 + pick(64);
    if (kind < 75)
      return 1 + pick(4096);
    if (kind < 95)
      return 4097 + pick(60000);
    if (kind < 99)
      return 65536 + pick(uint64_t{3} << 20);
    const uint64_t extremes[] = {0, kProgramHeapLargest, kProgramHeapLargest + 1, uint64_t{1} << 40,
                                 ~uint64_t{0}};
    return extremes[pick(std::size(extremes))];
  }

  std::size_t pick_live() { return pick(heaps_.live().size()); }

  void one_step() {
    uint64_t kind = pick(100);
    bool crowded = heaps_.live().size() >= shape_.most_live;
    if (heaps_.live().empty() || (!crowded && kind < 40))
      return heaps_.alloc(request_size());
    if (kind < 45)
      return allocate_zeroed();
    if (kind < 75 || crowded)
      return heaps_.free(pick_live());
    if (kind < 90)
      return reallocate();
    if (kind < 95)
      return misuse();
    return look_up();
  }

  void allocate_zeroed() {
    uint64_t count = 1 + pick(64);
    uint64_t size = pick(4) == 0 ? ~uint64_t{0} / 3 : pick(200);
    heaps_.calloc(count, size);
  }

  void reallocate() {
    std::size_t at = pick_live();
    heaps_.realloc(at, pick(10) == 0 ? 0 : request_size());
  }

  // Pointers the heap must refuse: freed, inside a payload, foreign.
  void* suspect() {
    uint64_t kind = pick(3);
    const std::vector<void*>& freed = heaps_.freed();
    if (kind == 0 && !freed.empty()) {
      void* pointer = freed[pick(freed.size())];
      if (!heaps_.handed_out(pointer))
        return pointer;
    }
    if (kind == 1 && !heaps_.live().empty()) {
      const LiveBlock& block = heaps_.live()[pick_live()];
      uint64_t steps = block.size / 16;
      uint64_t inside = steps == 0 || pick(2) == 0 ? 8 : 16 * (1 + pick(steps));
      return static_cast<char*>(block.real) + inside;
    }
    return &random_;
  }

  void misuse() {
    void* pointer = suspect();
    if (pick(2) == 0)
      return heaps_.free_pointer(pointer);
    heaps_.realloc_pointer(pointer, request_size());
  }

  void look_up() {
    bool live = !heaps_.live().empty() && pick(2) != 0;
    heaps_.find(live ? heaps_.live()[pick_live()].real : suspect());
  }

  TraceShape shape_;
  std::mt19937_64 random_;
  HeapPair heaps_;
};

class ProgramHeapTrace : public ::testing::TestWithParam<TraceShape> {};

TEST_P(ProgramHeapTrace, MatchesTheFirstFitWalk) {
  Trace(GetParam()).run();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ProgramHeapTrace,
    ::testing::Values(TraceShape{"few_blocks_many_region_releases", 1, 20000, 8, 0, 0},
                      TraceShape{"hundreds_of_blocks", 2, 20000, 400, 0, 0},
                      TraceShape{"thousands_of_blocks", 3, 12000, 2500, 0, 0},
                      TraceShape{"pages_often_refused", 4, 15000, 300, 30, 0},
                      TraceShape{"releases_often_fail", 5, 15000, 60, 0, 40},
                      TraceShape{"everything_fails_sometimes", 6, 15000, 150, 15, 15},
                      TraceShape{"around_the_largest_size_class", 7, 20000, 600, 0, 0, true},
                      TraceShape{"many_small_blocks_in_few_classes", 8, 30000, 3000, 0, 5, true},
                      TraceShape{"all_regions_in_use", 9, 20000, 2500, 5, 5, false, 3}),
    [](const ::testing::TestParamInfo<TraceShape>& info) { return info.param.name; });

}  // namespace
}  // namespace qorven::test
