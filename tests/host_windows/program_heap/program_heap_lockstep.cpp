/*
 * Runs each call on the program heap and on a reference heap, each over a page arena of its own,
 * and fails the running test when they differ. Pointers are compared as offsets from their arena's
 * base, since the two arenas lie at different addresses. Blocks that both heaps handed out are
 * kept in live_ with a fill pattern that is checked when they are freed or resized; addresses
 * given back collect in freed_. The call counter numbers the messages and varies the pattern.
 */
#include "program_heap_lockstep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace qorven::test {
namespace {

// Stands for null among offsets, so that null matches only null.
constexpr uint64_t kNone = ~uint64_t{0};
// Bytes of each payload filled at hand-out and checked when it goes back.
constexpr uint64_t kCanaryBytes = 32;

// A block header with its links turned into offsets, so that headers from the two arenas can be
// compared by value.
struct HeaderView {
  uint64_t size, next, prev;
  uint32_t tag, in_use;
  bool operator==(const HeaderView&) const = default;
};

}  // namespace

// The reference heap takes its callbacks from reference_pages_, so that arena has to be
// constructed before it.
HeapPair::HeapPair(uint64_t arena_pages)
    : real_pages_(arena_pages),
      reference_pages_(arena_pages),
      reference_(reference_on(reference_pages_)) {
  PageCallbacks real = real_pages_.bind(0);
  program_heap_init(&heap_, real.allocate, real.release);
}

ReferenceHeap HeapPair::reference_on(PageArena& pages) {
  PageCallbacks callbacks = pages.bind(1);
  return ReferenceHeap(callbacks.allocate, callbacks.release);
}

// Calls make once per arena, because the refusals may count their calls: with one shared counter
// each heap would advance the other's, and the refusals would fall on different requests.
void HeapPair::refuse(const std::function<PageRefusals()>& make) {
  for (PageArena* pages : {&real_pages_, &reference_pages_}) {
    PageRefusals refusals = make();
    pages->refuse_allocation = std::move(refusals.allocation);
    pages->refuse_release = std::move(refusals.release);
  }
}

uint64_t HeapPair::offset(const void* pointer, const PageArena& pages) const {
  return pointer == nullptr ? kNone : reinterpret_cast<uint64_t>(pointer) - pages.base();
}

// The same pointer in the reference's arena; a foreign one stays as it is.
void* HeapPair::twin(const void* real) const {
  if (real == nullptr || !real_pages_.holds(real))
    return const_cast<void*>(real);
  return reinterpret_cast<void*>(reinterpret_cast<uint64_t>(real) - real_pages_.base() +
                                 reference_pages_.base());
}

void HeapPair::expect_same(const void* real, const void* reference) {
  ASSERT_EQ(offset(real, real_pages_), offset(reference, reference_pages_)) << "call " << call_;
}

void HeapPair::expect_filled(const void* payload, uint64_t size, unsigned char fill) {
  const unsigned char* bytes = static_cast<const unsigned char*>(payload);
  for (uint64_t i = 0; i < std::min(size, kCanaryBytes); ++i) {
    ASSERT_EQ(bytes[i], fill) << "call " << call_ << ", payload byte " << i;
  }
}

// Records a granted block and fills its start in both arenas. The fill is odd and so never zero:
// calls 6 and 7 both write 7, and call 256 writes 1.
void HeapPair::keep(void* real, void* reference, uint64_t size) {
  if (real == nullptr)
    return;
  LiveBlock block{real, reference, size, static_cast<unsigned char>(call_ | 1)};
  uint64_t span = std::min(size, kCanaryBytes);
  std::memset(block.real, block.fill, span);
  std::memset(block.reference, block.fill, span);
  live_.push_back(block);
}

// Fills the gap with the last block, so the order of live_ changes and indexes taken earlier may
// name another block. The index must be in range.
LiveBlock HeapPair::take_live(std::size_t at) {
  LiveBlock block = live_[at];
  live_[at] = live_.back();
  live_.pop_back();
  return block;
}

bool HeapPair::handed_out(const void* real) const {
  return std::any_of(live_.begin(), live_.end(),
                     [real](const LiveBlock& block) { return block.real == real; });
}

void HeapPair::alloc(uint64_t size) {
  ++call_;
  void* real = program_heap_alloc(&heap_, size);
  void* reference = reference_.alloc(size);
  expect_same(real, reference);
  keep(real, reference, size);
}

void HeapPair::calloc(uint64_t count, uint64_t size) {
  ++call_;
  void* real = program_heap_calloc(&heap_, count, size);
  void* reference = reference_.calloc(count, size);
  expect_same(real, reference);
  // A refused request ends here, before count * size is used.
  if (real == nullptr)
    return;
  expect_filled(real, count * size, 0);
  keep(real, reference, count * size);
}

void HeapPair::free(std::size_t at) {
  ++call_;
  LiveBlock block = take_live(at);
  // Checked before the free, after which the heap may reuse the payload.
  expect_filled(block.real, block.size, block.fill);
  ASSERT_EQ(program_heap_free(&heap_, block.real), reference_.free(block.reference))
      << "call " << call_;
  freed_.push_back(block.real);
}

// Null for a nonzero size is a failure that leaves the old block live, so it goes back on the
// list. Otherwise a changed address, including null for size zero, means that the old payload was
// given up.
void HeapPair::realloc(std::size_t at, uint64_t size) {
  ++call_;
  LiveBlock block = take_live(at);
  void* real = program_heap_realloc(&heap_, block.real, size);
  void* reference = reference_.realloc(block.reference, size);
  expect_same(real, reference);
  if (size != 0 && real == nullptr) {
    live_.push_back(block);
    return;
  }
  if (real != block.real)
    freed_.push_back(block.real);
  if (real == nullptr)
    return;
  // Only the part common to both sizes is preserved: growing 20 bytes to 100 checks 20, and
  // shrinking 100 to 50 checks the 32 canary bytes. The new block is then filled afresh.
  expect_filled(real, std::min(block.size, size), block.fill);
  keep(real, reference, size);
}

// Leaves live_ alone, so the pointer must not be a live payload.
void HeapPair::free_pointer(void* real) {
  ++call_;
  ASSERT_EQ(program_heap_free(&heap_, real), reference_.free(twin(real))) << "call " << call_;
}

void HeapPair::realloc_pointer(void* real, uint64_t size) {
  ++call_;
  void* moved = program_heap_realloc(&heap_, real, size);
  void* reference = reference_.realloc(twin(real), size);
  expect_same(moved, reference);
  // Null is the one pointer here that comes back as a new payload.
  keep(moved, reference, size);
}

void HeapPair::find(const void* real) {
  ++call_;
  // Both start one past the last region, so they still agree when neither search sets them.
  std::size_t real_region = kProgramHeapRegions, reference_region = kProgramHeapRegions;
  expect_same(find_block(&heap_, real, &real_region),
              reference_.find_block(twin(real), &reference_region));
  ASSERT_EQ(real_region, reference_region) << "call " << call_;
}

bool HeapPair::in_a_region(const void* real) const {
  uint64_t at = reinterpret_cast<uint64_t>(real);
  return std::any_of(heap_.regions.begin(), heap_.regions.end(),
                     [at](const program_heap_region& region) {
                       // The base itself is excluded because a region begins with a block header,
                       // never a payload.
                       return region.base != 0 && at > region.base &&
                              at - region.base < region.pages * kProgramHeapPageSize;
                     });
}

void HeapPair::cleanup() {
  ++call_;
  ASSERT_EQ(program_heap_cleanup(&heap_), reference_.cleanup()) << "call " << call_;
  // Goes from the back because take_live moves the last block into the gap: with three blocks,
  // removing index 1 brings down the block from index 2, which has been checked already.
  for (std::size_t at = live_.size(); at-- > 0;) {
    if (!in_a_region(live_[at].real))
      freed_.push_back(take_live(at).real);
  }
}

// Regions have to agree slot by slot, not merely as a set.
void HeapPair::compare_state() {
  ASSERT_EQ(real_pages_.calls(), reference_pages_.calls()) << "call " << call_;
  for (std::size_t index = 0; index < kProgramHeapRegions; ++index) {
    const program_heap_region& reference = reference_.regions()[index];
    const program_heap_region& real = heap_.regions[index];
    ASSERT_EQ(real.base == 0, reference.base == 0) << "call " << call_ << ", region " << index;
    if (reference.base == 0)
      continue;
    ASSERT_EQ(offset(reinterpret_cast<void*>(real.base), real_pages_),
              offset(reinterpret_cast<void*>(reference.base), reference_pages_))
        << "call " << call_ << ", region " << index;
    ASSERT_EQ(real.pages, reference.pages) << "call " << call_ << ", region " << index;
    compare_headers(reference.base, real.base);
  }
}

// Follows only the reference's links and looks at the same offset in the real region. A wrong link
// in the real heap is therefore reported and never followed.
void HeapPair::compare_headers(uint64_t reference_base, uint64_t real_base) {
  auto view = [this](const program_heap_block* block, const PageArena& pages) {
    return HeaderView{block->size, offset(block->next, pages), offset(block->prev, pages),
                      block->tag, block->in_use};
  };
  for (auto* block = reinterpret_cast<const program_heap_block*>(reference_base); block != nullptr;
       block = block->next) {
    auto* mirror = reinterpret_cast<const program_heap_block*>(reinterpret_cast<uint64_t>(block) -
                                                               reference_base + real_base);
    ASSERT_EQ(view(mirror, real_pages_), view(block, reference_pages_))
        << "call " << call_ << ", header at offset " << offset(block, reference_pages_);
  }
}

}  // namespace qorven::test
