// Randomized traces run in lockstep on the indexed heap and on the plain
// walk: same addresses, same refusals, same page calls, same header bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "program_heap.h"
#include "program_heap_pages.h"
#include "program_heap_reference.h"

namespace qorven::testing {
namespace {

constexpr uint64_t kNone = ~uint64_t{0};

// The shapes below fill these fields by position, so a new field belongs at the end with a default
// value, or the existing rows shift their meaning.
struct TraceShape {
  const char* name;
  uint64_t seed;
  std::size_t steps;
  // A soft limit. At or above it one_step() makes no plain allocations, but 45% of steps still try
  // a calloc and 55% free, so the count hovers near the limit and may pass it.
  std::size_t most_live;
  unsigned refuse_pages_percent;
  unsigned refuse_release_percent;
  // Most requests just below and above the largest size class, and tiny ones.
  bool around_class_bound = false;
  // Larger page requests are refused, so regions stay small and the table fills.
  uint64_t most_pages_granted = ~uint64_t{0};
};

struct Live {
  void* real;
  void* reference;
  uint64_t size;
  unsigned char fill;
};

struct HeaderView {
  uint64_t size, next, prev;
  uint32_t tag, in_use;
  bool operator==(const HeaderView&) const = default;
};

class Lockstep {
 public:
  explicit Lockstep(const TraceShape& shape)
      : shape_(shape), random_(shape.seed), reference_(reference_on(reference_pages_)) {
    PageCallbacks real = real_pages_.bind(0);
    program_heap_init(&heap_, real.allocate, real.release);
    script(real_pages_);
    script(reference_pages_);
  }

  void run() {
    for (step_ = 0; step_ < shape_.steps && !::testing::Test::HasFailure(); ++step_) {
      one_step();
      if (step_ % 64 == 0)
        compare_state();
    }
    compare_state();
    EXPECT_EQ(program_heap_cleanup(&heap_), reference_.cleanup());
    compare_state();
  }

 private:
  static ReferenceHeap reference_on(PageArena& pages) {
    PageCallbacks callbacks = pages.bind(1);
    return ReferenceHeap(callbacks.allocate, callbacks.release);
  }

  // Each arena draws its refusals from its own copy of one stream, so both
  // see the same decisions as long as the heaps make the same calls.
  void script(PageArena& pages) {
    auto stream = std::make_shared<std::mt19937_64>(shape_.seed * 7 + 1);
    unsigned refuse_pages = shape_.refuse_pages_percent;
    unsigned refuse_release = shape_.refuse_release_percent;
    uint64_t most_pages = shape_.most_pages_granted;
    pages.refuse_allocation = [stream, refuse_pages, most_pages](uint64_t wanted) {
      return wanted > most_pages || (*stream)() % 100 < refuse_pages;
    };
    pages.refuse_release = [stream, refuse_release] { return (*stream)() % 100 < refuse_release; };
  }

  // The bound must not be zero, as it is a divisor; callers check for empty lists first.
  uint64_t pick(uint64_t below) { return random_() % below; }

  uint64_t request_size() {
    // Three of four requests take this path, half of them 1 to 48 bytes and half from 64 below to
    // 95 above the class bound; the rest use the general mix.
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
    // About one general request in a hundred lands here, on zero, both sides of the largest
    // allowed size, and sizes where adding a header could wrap around.
    const uint64_t extremes[] = {0, kProgramHeapLargest, kProgramHeapLargest + 1, uint64_t{1} << 40,
                                 ~uint64_t{0}};
    return extremes[pick(std::size(extremes))];
  }

  uint64_t offset(const void* pointer, const PageArena& pages) const {
    return pointer == nullptr ? kNone : reinterpret_cast<uint64_t>(pointer) - pages.base();
  }

  void expect_same(const void* real, const void* reference) {
    ASSERT_EQ(offset(real, real_pages_), offset(reference, reference_pages_)) << "step " << step_;
  }

  // The same pointer in the other heap's arena.
  void* twin(const void* real) const {
    if (real == nullptr)
      return nullptr;
    uint64_t at = reinterpret_cast<uint64_t>(real);
    if (!real_pages_.holds(real))
      return const_cast<void*>(real);
    return reinterpret_cast<void*>(at - real_pages_.base() + reference_pages_.base());
  }

  void fill(const Live& block) {
    uint64_t span = std::min<uint64_t>(block.size, 32);
    std::memset(block.real, block.fill, span);
    std::memset(block.reference, block.fill, span);
  }

  void expect_filled(const void* payload, uint64_t size, unsigned char fill) {
    const unsigned char* bytes = static_cast<const unsigned char*>(payload);
    for (uint64_t i = 0; i < std::min<uint64_t>(size, 32); ++i) {
      ASSERT_EQ(bytes[i], fill) << "step " << step_;
    }
  }

  void keep(void* real, void* reference, uint64_t size) {
    if (real == nullptr)
      return;
    Live block{real, reference, size, static_cast<unsigned char>(step_ | 1)};
    fill(block);
    live_.push_back(block);
  }

  Live take_live() {
    std::size_t at = pick(live_.size());
    Live block = live_[at];
    live_[at] = live_.back();
    live_.pop_back();
    return block;
  }

  void one_step() {
    uint64_t kind = pick(100);
    bool crowded = live_.size() >= shape_.most_live;
    if (live_.empty() || (!crowded && kind < 40))
      return allocate();
    if (kind < 45)
      return allocate_zeroed();
    if (kind < 75 || crowded)
      return release();
    if (kind < 90)
      return reallocate();
    if (kind < 95)
      return misuse();
    return look_up();
  }

  void allocate() {
    uint64_t size = request_size();
    void* real = program_heap_alloc(&heap_, size);
    void* reference = reference_.alloc(size);
    expect_same(real, reference);
    keep(real, reference, size);
  }

  void allocate_zeroed() {
    uint64_t count = 1 + pick(64);
    uint64_t size = pick(4) == 0 ? ~uint64_t{0} / 3 : pick(200);
    void* real = program_heap_calloc(&heap_, count, size);
    void* reference = reference_.calloc(count, size);
    expect_same(real, reference);
    if (real != nullptr)
      expect_filled(real, count * size, 0);
    keep(real, reference, count * size);
  }

  void release() {
    Live block = take_live();
    expect_filled(block.real, block.size, block.fill);
    ASSERT_EQ(program_heap_free(&heap_, block.real), reference_.free(block.reference));
    freed_.push_back(block.real);
  }

  void reallocate() {
    Live block = take_live();
    uint64_t size = pick(10) == 0 ? 0 : request_size();
    void* real = program_heap_realloc(&heap_, block.real, size);
    void* reference = reference_.realloc(block.reference, size);
    expect_same(real, reference);
    if (size == 0)
      return;
    if (real == nullptr) {
      live_.push_back(block);
      return;
    }
    expect_filled(real, std::min(block.size, size), block.fill);
    keep(real, reference, size);
  }

  bool handed_out(const void* real) const {
    return std::any_of(live_.begin(), live_.end(),
                       [real](const Live& block) { return block.real == real; });
  }

  // Pointers the heap must refuse: freed, inside a payload, foreign.
  void* suspect() {
    uint64_t kind = pick(3);
    if (kind == 0 && !freed_.empty()) {
      void* freed = freed_[pick(freed_.size())];
      if (!handed_out(freed))
        return freed;
    }
    if (kind == 1 && !live_.empty()) {
      const Live& block = live_[pick(live_.size())];
      uint64_t steps = block.size / 16;
      uint64_t inside = steps == 0 || pick(2) == 0 ? 8 : 16 * (1 + pick(steps));
      return static_cast<char*>(block.real) + inside;
    }
    return &random_;
  }

  void misuse() {
    void* real = suspect();
    if (pick(2) == 0) {
      ASSERT_EQ(program_heap_free(&heap_, real), reference_.free(twin(real))) << "step " << step_;
    } else {
      expect_same(program_heap_realloc(&heap_, real, request_size()),
                  reference_.realloc(twin(real), request_size()));
    }
  }

  void look_up() {
    void* real = live_.empty() || pick(2) == 0 ? suspect() : live_[pick(live_.size())].real;
    std::size_t real_region = kProgramHeapRegions, reference_region = kProgramHeapRegions;
    expect_same(find_block(&heap_, real, &real_region),
                reference_.find_block(twin(real), &reference_region));
    ASSERT_EQ(real_region, reference_region);
  }

  HeaderView view(const program_heap_block* block, const PageArena& pages) const {
    return HeaderView{block->size, offset(block->next, pages), offset(block->prev, pages),
                      block->tag, block->in_use};
  }

  void compare_state() {
    ASSERT_EQ(real_pages_.calls(), reference_pages_.calls()) << "step " << step_;
    for (std::size_t index = 0; index < kProgramHeapRegions; ++index) {
      const program_heap_region& reference = reference_.regions()[index];
      const program_heap_region& real = heap_.regions[index];
      ASSERT_EQ(real.base == 0, reference.base == 0) << "region " << index;
      if (reference.base == 0)
        continue;
      ASSERT_EQ(offset(reinterpret_cast<void*>(real.base), real_pages_),
                offset(reinterpret_cast<void*>(reference.base), reference_pages_));
      ASSERT_EQ(real.pages, reference.pages);
      compare_headers(reference.base, real.base);
    }
  }

  void compare_headers(uint64_t reference_base, uint64_t real_base) {
    for (auto* block = reinterpret_cast<const program_heap_block*>(reference_base);
         block != nullptr; block = block->next) {
      auto* mirror = reinterpret_cast<const program_heap_block*>(reinterpret_cast<uint64_t>(block) -
                                                                 reference_base + real_base);
      ASSERT_EQ(view(mirror, real_pages_), view(block, reference_pages_))
          << "step " << step_ << ", header at offset " << offset(block, reference_pages_);
    }
  }

  TraceShape shape_;
  std::mt19937_64 random_;
  PageArena real_pages_;
  PageArena reference_pages_;
  program_heap heap_;
  ReferenceHeap reference_;
  std::vector<Live> live_;
  std::vector<void*> freed_;
  std::size_t step_ = 0;
};

class ProgramHeapTrace : public ::testing::TestWithParam<TraceShape> {};

TEST_P(ProgramHeapTrace, MatchesTheFirstFitWalk) {
  Lockstep(GetParam()).run();
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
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
}  // namespace qorven::testing
