// The heap's rules on small fixtures: sizes, splits, refusals, region growth
// and release, reallocation, zeroed allocation and clean-up.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "program_heap.h"
#include "program_heap_pages.h"

namespace qorven::test {
namespace {

constexpr uint64_t kPage = kProgramHeapPageSize;

// Steps back one 32-byte header, so it gives a real header only for the start of a payload.
program_heap_block* header_of(void* payload) {
  return static_cast<program_heap_block*>(payload) - 1;
}

// Reads eight bytes from the tag on, which takes in the in_use field behind it: a block in use
// shows a 1 above the 32-bit tag, a free one a 0.
uint64_t tag_word(const program_heap_block* block) {
  uint64_t word = 0;
  std::memcpy(&word, &block->tag, sizeof word);
  return word;
}

// Gives each test an arena in slot 0 and a heap on top of it. TearDown runs before the members are
// destroyed, so the arena is still there when the heap returns its regions.
class ProgramHeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PageCallbacks callbacks = pages.bind(0);
    program_heap_init(&heap, callbacks.allocate, callbacks.release);
  }

  void TearDown() override {
    // A test may have left releases refused, which would make the clean-up below report -1.
    pages.refuse_release = [] { return false; };
    EXPECT_EQ(program_heap_cleanup(&heap), 0);
  }

  // Distance from the arena's start, so that expected places do not depend on where the system put
  // the reservation.
  uint64_t offset(const void* pointer) const {
    return reinterpret_cast<uint64_t>(pointer) - pages.base();
  }

  PageCall last_call() const { return pages.calls().back(); }

  // Fills whole regions of the growth sizes, so that `count` regions are in use.
  void fill_regions(int count) {
    // A region less its 32-byte header is one block that leaves no remainder. The sizes 16, 32, 64
    // and so on match the heap's growth only when it starts with no region, so call this first. A
    // failed assertion ends this helper but not the test that called it.
    for (uint64_t region_pages = 16; count > 0; --count, region_pages *= 2) {
      ASSERT_NE(program_heap_alloc(&heap, region_pages * kPage - 32), nullptr);
    }
  }

  PageArena pages;
  program_heap heap;
};

TEST_F(ProgramHeapTest, RoundsRequestsToSixteenByteBlocks) {
  struct Case {
    uint64_t request;
    uint64_t block;
  };
  // Both sides of a boundary are covered: 16 stays 16 and 17 becomes 32, while 100 goes up to 7 *
  // 16 = 112.
  for (Case c : {Case{1, 16}, Case{15, 16}, Case{16, 16}, Case{17, 32}, Case{100, 112}}) {
    void* payload = program_heap_alloc(&heap, c.request);
    ASSERT_NE(payload, nullptr) << c.request;
    EXPECT_EQ(reinterpret_cast<uint64_t>(payload) % 16, 0u);
    EXPECT_EQ(header_of(payload)->size, c.block) << c.request;
    EXPECT_EQ(tag_word(header_of(payload)), 0x148454150u);
  }
  EXPECT_EQ(program_heap_alloc(&heap, 0), nullptr);
}

TEST_F(ProgramHeapTest, FirstAllocationCarvesASixteenPageRegion) {
  void* payload = program_heap_alloc(&heap, 100);
  ASSERT_EQ(pages.calls(), (std::vector<PageCall>{{true, 0, 16, true}}));
  program_heap_block* block = header_of(payload);
  EXPECT_EQ(offset(block), 0u);
  EXPECT_EQ(block->size, 112u);
  EXPECT_EQ(block->prev, nullptr);
  program_heap_block* rest = block->next;
  ASSERT_EQ(offset(rest), 32u + 112u);
  // What is left of 16 pages: 65536 less the first header and block (144) and less the remainder's
  // own header (32).
  EXPECT_EQ(rest->size, 65360u);
  EXPECT_EQ(rest->prev, block);
  EXPECT_EQ(rest->next, nullptr);
  EXPECT_EQ(tag_word(rest), 0x48454150u);
  EXPECT_EQ(heap.regions[0].pages, 16u);
}

// A remainder needs 32 bytes of header and 16 of payload. From the 96-byte hole a request for 48
// leaves exactly 48 and splits; one for 64 leaves 32, too little, so its block keeps all 96.
TEST_F(ProgramHeapTest, SplitsOnlyWhenAFreeBlockOfSixteenBytesRemains) {
  struct Case {
    uint64_t request;
    uint64_t block;
    bool split;
  };
  // Each case takes a 96-byte hole between two blocks in use.
  for (Case c :
       {Case{48, 48, true}, Case{64, 96, false}, Case{80, 96, false}, Case{96, 96, false}}) {
    void* hole = program_heap_alloc(&heap, 96);
    // Stays in use behind the hole, so that freeing the hole cannot merge it with the region's
    // free remainder.
    void* guard = program_heap_alloc(&heap, 1000);  // too big for earlier leftovers
    ASSERT_EQ(program_heap_free(&heap, hole), 0);
    void* payload = program_heap_alloc(&heap, c.request);
    ASSERT_EQ(payload, hole) << c.request;
    EXPECT_EQ(header_of(payload)->size, c.block) << c.request;
    if (c.split) {
      program_heap_block* rest = header_of(payload)->next;
      EXPECT_EQ(rest->size, 16u);
      EXPECT_EQ(rest->in_use, 0u);
      EXPECT_EQ(rest->next, header_of(guard));
      EXPECT_EQ(header_of(guard)->prev, rest);
    } else {
      EXPECT_EQ(header_of(payload)->next, header_of(guard));
    }
  }
}

TEST_F(ProgramHeapTest, TakesTheLowestFreeBlockThatFits) {
  std::vector<void*> blocks;
  // Blocks of 64, 128, 192, 256, 320 and 384 bytes. The two freed below have neighbours in use on
  // both sides, so they stay separate holes.
  for (int i = 0; i < 6; ++i)
    blocks.push_back(program_heap_alloc(&heap, 64 * (i + 1)));
  program_heap_free(&heap, blocks[1]);  // 128 bytes
  program_heap_free(&heap, blocks[3]);  // 256 bytes
  // 200 rounds up to 208, which the lower hole of 128 cannot hold; 100 becomes 112 and goes to
  // that lower hole, although a remainder of the upper one is free too.
  EXPECT_EQ(program_heap_alloc(&heap, 200), blocks[3]);
  EXPECT_EQ(program_heap_alloc(&heap, 100), blocks[1]);
}

TEST_F(ProgramHeapTest, RefusesPointersThatAreNotBlocksInUse) {
  void* payload = program_heap_alloc(&heap, 64);
  void* kept = program_heap_alloc(&heap, 64);
  int foreign = 0;
  ASSERT_EQ(program_heap_free(&heap, payload), 0);
  // In turn a block already free, a misaligned place, an aligned place inside a payload, a header
  // and an address outside the arena.
  for (void* bad : {payload, static_cast<void*>(static_cast<char*>(kept) + 8),
                    static_cast<void*>(static_cast<char*>(kept) + 16),
                    static_cast<void*>(header_of(kept)), static_cast<void*>(&foreign)}) {
    EXPECT_EQ(program_heap_free(&heap, bad), -1);
    EXPECT_EQ(program_heap_realloc(&heap, bad, 256), nullptr);
  }
  // The refusals must leave the neighbouring block as it was, and it can still be freed below.
  EXPECT_EQ(header_of(kept)->in_use, 1u);
  EXPECT_EQ(program_heap_free(&heap, nullptr), 0);
  EXPECT_EQ(program_heap_free(&heap, kept), 0);
}

TEST_F(ProgramHeapTest, FindsBlocksFreeOrInUseWithTheirRegion) {
  // Region 0 is full, so the blocks below land in region 1 and the index reported is not merely
  // zero.
  fill_regions(1);
  void* first = program_heap_alloc(&heap, 32);
  void* second = program_heap_alloc(&heap, 32);
  // Keeps the second block from merging with the remainder when freed, so its header stays a place
  // find_block can report.
  program_heap_alloc(&heap, 32);
  program_heap_free(&heap, second);
  // No region with this index is in use here, so a find_block that failed to set it would show.
  std::size_t region = 99;
  EXPECT_EQ(find_block(&heap, first, &region), header_of(first));
  EXPECT_EQ(region, 1u);
  EXPECT_EQ(find_block(&heap, second, nullptr), header_of(second));
  EXPECT_EQ(find_block(&heap, static_cast<char*>(first) + 16, nullptr), nullptr);
  EXPECT_EQ(find_block(&heap, nullptr, nullptr), nullptr);
}

// Each of several regions, one given back and taken again, places its own
// blocks: its first payload, never its first bytes, a place inside its first
// block or its last bytes.
TEST_F(ProgramHeapTest, FindsBlocksOnlyAtTheHeadersOfTheirRegions) {
  fill_regions(4);
  // Each filled region holds one block, whose payload starts 32 bytes past the base; freeing it
  // gives the whole region back and empties entry 1.
  ASSERT_EQ(program_heap_free(&heap, reinterpret_cast<void*>(heap.regions[1].base + 32)), 0);
  char* last = static_cast<char*>(program_heap_alloc(&heap, 48));  // region 1 again, 32 pages
  ASSERT_EQ(reinterpret_cast<uint64_t>(last) - 32, heap.regions[1].base);
  for (std::size_t index : {0u, 1u, 2u, 3u}) {
    const program_heap_region& region = heap.regions[index];
    char* base = reinterpret_cast<char*>(region.base);
    char* end = base + region.pages * kPage;
    std::size_t found = 99;
    EXPECT_NE(find_block(&heap, base + 32, &found), nullptr) << index;
    EXPECT_EQ(found, index);
    // In turn the header, the middle of the header, 16 bytes into the first payload, one past the
    // region and its last 16 bytes.
    for (char* bad : {base, base + 16, base + 48, end, end - 16})
      EXPECT_EQ(find_block(&heap, bad, nullptr), nullptr) << index << " at " << bad - base;
  }
  char* rest = last + 48 + 32;  // the free block after it, found as well
  EXPECT_NE(find_block(&heap, rest, nullptr), nullptr);
  // This is 32 bytes before the region's base, where no payload of this region can start.
  EXPECT_EQ(find_block(&heap, last - 64, nullptr), nullptr);
}

TEST_F(ProgramHeapTest, RefusesBlocksWhoseHeaderWasOverwritten) {
  void* before = program_heap_alloc(&heap, 64);
  void* damaged = program_heap_alloc(&heap, 64);
  void* after = program_heap_alloc(&heap, 64);
  // Each change breaks one thing find_block relies on: the tag, a size that ends where the next
  // block starts, an in_use of 0 or 1, and the two links. The plus turns each lambda into a plain
  // function pointer, so the list has a single type.
  for (auto damage :
       {+[](program_heap_block* b) { b->tag = 0; }, +[](program_heap_block* b) { b->size = 4096; },
        +[](program_heap_block* b) { b->in_use = 7; },
        +[](program_heap_block* b) { b->prev = nullptr; },
        +[](program_heap_block* b) { b->next = b; }}) {
    // The whole header is saved and put back after each round, so that every case starts from an
    // intact chain.
    program_heap_block saved = *header_of(damaged);
    damage(header_of(damaged));
    EXPECT_EQ(find_block(&heap, damaged, nullptr), nullptr);
    EXPECT_EQ(program_heap_free(&heap, damaged), -1);
    EXPECT_EQ(program_heap_realloc(&heap, damaged, 1000), nullptr);
    *header_of(damaged) = saved;
  }
  // With the header restored all three can be freed, which shows that the refused calls changed
  // nothing.
  EXPECT_EQ(program_heap_free(&heap, before), 0);
  EXPECT_EQ(program_heap_free(&heap, damaged), 0);
  EXPECT_EQ(program_heap_free(&heap, after), 0);
}

// Links are checked from both sides: a neighbour whose link back was
// overwritten makes the block refuse as well.
TEST_F(ProgramHeapTest, RefusesBlocksWhoseNeighboursLinksWereOverwritten) {
  void* before = program_heap_alloc(&heap, 64);
  void* block = program_heap_alloc(&heap, 64);
  void* after = program_heap_alloc(&heap, 64);
  // The third change leaves the links intact but makes the block before seem to end after 32 + 16
  // bytes, while this block starts 96 bytes after that header.
  for (auto damage : {+[](program_heap_block*prev, program_heap_block*) { prev->next = prev; },
                      +[](program_heap_block*, program_heap_block*next) { next->prev = next; },
                      +[](program_heap_block*prev, program_heap_block*) { prev->size = 16; }}) {
    // Both neighbours are saved, whichever one is changed, so that both can be restored without
    // knowing the case.
    program_heap_block saved_before = *header_of(before);
    program_heap_block saved_after = *header_of(after);
    damage(header_of(before), header_of(after));
    EXPECT_EQ(find_block(&heap, block, nullptr), nullptr);
    EXPECT_EQ(program_heap_free(&heap, block), -1);
    *header_of(before) = saved_before;
    *header_of(after) = saved_after;
  }
  for (void* payload : {before, block, after})
    EXPECT_EQ(program_heap_free(&heap, payload), 0);
}

// A free block whose size was overwritten to reach past its region is never
// handed out nor folded into a neighbour, so nothing is written through it.
TEST_F(ProgramHeapTest, NeverUsesAFreeBlockWhoseHeaderWasOverwritten) {
  void* first = program_heap_alloc(&heap, 64);
  void* damaged = program_heap_alloc(&heap, 64);
  void* third = program_heap_alloc(&heap, 64);
  ASSERT_EQ(program_heap_free(&heap, damaged), 0);
  // Far beyond the region's 16 pages. The block is still marked free and would seem to fit any
  // request made here.
  header_of(damaged)->size = uint64_t{1} << 40;
  void* fresh = program_heap_alloc(&heap, 64);
  EXPECT_NE(fresh, damaged);
  // The request went past the damaged hole to the free remainder behind the third block.
  EXPECT_GT(offset(fresh), offset(third));
  EXPECT_EQ(program_heap_free(&heap, first), 0);
  // The next block is marked free, yet first keeps its 64 bytes and its link instead of absorbing
  // a size that cannot be right.
  EXPECT_EQ(header_of(first)->size, 64u);
  EXPECT_EQ(header_of(first)->next, header_of(damaged));
  // The damaged block no longer ends where the next one starts.
  EXPECT_EQ(program_heap_free(&heap, third), -1);
  EXPECT_EQ(program_heap_free(&heap, fresh), 0);
}

TEST_F(ProgramHeapTest, CoalescesWithBothNeighbours) {
  void* a = program_heap_alloc(&heap, 64);
  void* b = program_heap_alloc(&heap, 64);
  void* c = program_heap_alloc(&heap, 64);
  // Separates c from the region's remainder; without it the merged block would take in the rest of
  // the region too.
  void* guard = program_heap_alloc(&heap, 16);
  program_heap_free(&heap, a);
  program_heap_free(&heap, c);
  // Freed last, with free blocks on either side, so one call has to fold three blocks into one.
  ASSERT_EQ(program_heap_free(&heap, b), 0);
  program_heap_block* merged = header_of(a);
  // Three payloads and the two headers between them, 256 bytes; the first header remains the
  // block's own.
  EXPECT_EQ(merged->size, 3 * 64u + 2 * 32u);
  EXPECT_EQ(merged->next, header_of(guard));
  EXPECT_EQ(header_of(guard)->prev, merged);
  // Exactly 256 bytes, so this fits only if the two inner headers became payload.
  EXPECT_EQ(program_heap_alloc(&heap, 3 * 64 + 64), a);
}

TEST_F(ProgramHeapTest, GivesARegionBackWithItsLastBlock) {
  fill_regions(2);  // regions of 16 and 32 pages, both full
  // The region's only block goes, so its pages must go back to the arena in the same call.
  ASSERT_EQ(program_heap_free(&heap, reinterpret_cast<void*>(heap.regions[0].base + 32)), 0);
  EXPECT_EQ(last_call(), (PageCall{false, 0, 16, true}));
  EXPECT_EQ(heap.regions[0].base, 0u);
  // One region is in use, so the next one gets 32 pages, in the emptied entry.
  ASSERT_NE(program_heap_alloc(&heap, 100), nullptr);
  EXPECT_EQ(last_call().pages, 32u);
  EXPECT_EQ(heap.regions[0].pages, 32u);
}

TEST_F(ProgramHeapTest, KeepsTheRegionWhenItsReleaseFails) {
  void* payload = program_heap_alloc(&heap, 100);
  pages.refuse_release = [] { return true; };
  // The failure concerns the pages only: the block is already free when the release is refused,
  // and the region remains in its entry.
  EXPECT_EQ(program_heap_free(&heap, payload), -1);
  EXPECT_EQ(heap.regions[0].pages, 16u);
  EXPECT_EQ(header_of(payload)->in_use, 0u);
  std::size_t calls = pages.calls().size();
  // The kept region serves the request from its start, and the unchanged number of calls shows
  // that no pages were asked for.
  EXPECT_EQ(program_heap_alloc(&heap, 100), payload);
  EXPECT_EQ(pages.calls().size(), calls);
  // A clean-up that is refused reports it and keeps the region on record, so that TearDown can
  // still give it back.
  EXPECT_EQ(program_heap_cleanup(&heap), -1);
  EXPECT_EQ(heap.regions[0].pages, 16u);
}

TEST_F(ProgramHeapTest, GrowsRegionsByTheRegionsInUse) {
  struct Case {
    const char* what;
    int regions_in_use;
    uint64_t request;
    uint64_t most_pages_granted;
    std::vector<uint64_t> asked;
    bool granted;
  };
  // Growth is 16 pages doubled per region in use: five give 512, seven would give 2048 and are
  // capped at 1024. A request of 40000 bytes needs 10 pages with its header and one of 100000
  // needs 25. Only a refused growth larger than the need leads to a second, smaller request.
  const std::vector<Case> cases = {
      {"growth granted", 5, 40000, 1024, {512}, true},
      {"exact need after a refusal", 5, 40000, 10, {512, 10}, true},
      {"both refused", 5, 40000, 0, {512, 10}, false},
      {"growth capped at 1024", 7, 100, 1024, {1024}, true},
      {"need above growth, no retry", 0, 100000, 0, {25}, false},
      {"need equal to growth, no retry", 0, 16 * kPage - 32, 0, {16}, false},
  };
  for (const Case& c : cases) {
    PageArena fresh;
    program_heap other;
    // Takes slot 0 over from the fixture's arena and leaves it empty once this arena is gone, so
    // the fixture's own heap must hold no regions in this test.
    PageCallbacks callbacks = fresh.bind(0);
    program_heap_init(&other, callbacks.allocate, callbacks.release);
    // Full regions leave no free block, so the request under test has to ask for pages.
    for (uint64_t region_pages = 16, i = 0; i < uint64_t(c.regions_in_use); ++i) {
      ASSERT_NE(program_heap_alloc(&other, region_pages * kPage - 32), nullptr);
      region_pages = std::min<uint64_t>(region_pages * 2, 1024);
    }
    // Set after the filling, which needs its pages granted.
    fresh.refuse_allocation = [&c](uint64_t wanted) { return wanted > c.most_pages_granted; };
    // The log also holds the calls of the filling; counting from here leaves just those of the
    // request.
    std::size_t before = fresh.calls().size();
    EXPECT_EQ(program_heap_alloc(&other, c.request) != nullptr, c.granted) << c.what;
    std::vector<uint64_t> asked;
    for (std::size_t i = before; i < fresh.calls().size(); ++i)
      asked.push_back(fresh.calls()[i].pages);
    EXPECT_EQ(asked, c.asked) << c.what;
    EXPECT_EQ(program_heap_cleanup(&other), 0);
  }
}

TEST_F(ProgramHeapTest, StopsAtOneHundredAndTwentyEightRegions) {
  // Growth is refused each time and the retry asks for the one page that 4000 bytes and a header
  // need, so each request adds a region.
  pages.refuse_allocation = [](uint64_t wanted) { return wanted > 1; };
  for (std::size_t i = 0; i < kProgramHeapRegions; ++i) {
    ASSERT_NE(program_heap_alloc(&heap, 4000), nullptr) << i;
  }
  std::size_t calls = pages.calls().size();
  // The 32 bytes left free in each page are too few and no entry is empty, so the request fails
  // before pages are asked for.
  EXPECT_EQ(program_heap_alloc(&heap, 4000), nullptr);
  EXPECT_EQ(pages.calls().size(), calls);
  EXPECT_NE(program_heap_alloc(&heap, 32), nullptr);  // a region's remainder still fits
}

TEST_F(ProgramHeapTest, RefusesRequestsPastTheLimitWithoutAskingForPages) {
  EXPECT_EQ(program_heap_alloc(&heap, kProgramHeapLargest + 1), nullptr);
  EXPECT_EQ(program_heap_alloc(&heap, ~uint64_t{0}), nullptr);
  EXPECT_TRUE(pages.calls().empty());
  // The limit itself is accepted and turned into a page count without wrapping. The arena has no
  // such gap, and with the need above the growth there is no second request.
  EXPECT_EQ(program_heap_alloc(&heap, kProgramHeapLargest), nullptr);
  EXPECT_EQ(pages.calls(), (std::vector<PageCall>{{true, 0, (uint64_t{1} << 52) - 1, false}}));
}

TEST(ProgramHeapUninitialised, AllocatesNothingWithoutCallbacks) {
  program_heap heap;
  EXPECT_EQ(program_heap_alloc(&heap, 16), nullptr);
  EXPECT_EQ(program_heap_calloc(&heap, 1, 16), nullptr);
  // Reallocating null acts as an allocation, so it fails for the same lack of callbacks.
  EXPECT_EQ(program_heap_realloc(&heap, nullptr, 16), nullptr);
  EXPECT_EQ(program_heap_cleanup(&heap), 0);
}

TEST_F(ProgramHeapTest, ReallocNeverShrinksInPlaceAndMovesToGrow) {
  char* payload = static_cast<char*>(program_heap_alloc(&heap, 100));
  std::memset(payload, 'x', 100);
  // The block keeps its 112 bytes, so a later request up to that size still fits where it is.
  EXPECT_EQ(program_heap_realloc(&heap, payload, 10), payload);
  EXPECT_EQ(header_of(payload)->size, 112u);
  EXPECT_EQ(program_heap_realloc(&heap, payload, 112), payload);
  // The free remainder of the region follows the block, yet growing moves it.
  char* moved = static_cast<char*>(program_heap_realloc(&heap, payload, 200));
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, payload);
  EXPECT_EQ(std::string(moved, 100), std::string(100, 'x'));
  EXPECT_EQ(header_of(payload)->in_use, 0u);
  // A size of zero frees the block and returns null; it was the last one in use, so the region
  // goes as well.
  EXPECT_EQ(program_heap_realloc(&heap, moved, 0), nullptr);
  EXPECT_EQ(heap.regions[0].base, 0u);
}

// Growing copies the old block's whole payload, slack past the request
// included, and nothing beyond it: the bytes after it are the new block's own
// untouched pages, where a copy of the asked size would bring in a header.
TEST_F(ProgramHeapTest, ReallocCopiesExactlyTheOldBlock) {
  struct Case {
    uint64_t request, old_block, grown;
  };
  for (Case c : {Case{100, 112, 200}, Case{1, 16, 4097}}) {
    // Pages of its own for each case, so the bytes past the copy have not been written before and
    // read as zero.
    PageArena fresh;
    program_heap other;
    PageCallbacks callbacks = fresh.bind(0);
    program_heap_init(&other, callbacks.allocate, callbacks.release);
    auto* payload = static_cast<unsigned char*>(program_heap_alloc(&other, c.request));
    ASSERT_EQ(header_of(payload)->size, c.old_block);
    // Fills the slack as well, with values from 1 up to 112, so a byte that was not copied differs
    // from its expected value instead of passing as zero.
    for (uint64_t i = 0; i < c.old_block; ++i)
      payload[i] = static_cast<unsigned char>(i + 1);
    auto* moved = static_cast<unsigned char*>(program_heap_realloc(&other, payload, c.grown));
    ASSERT_NE(moved, nullptr);
    // Zero past the old block: copying 200 bytes from a block of 112 would bring in the header
    // that follows it.
    std::vector<unsigned char> expected(c.grown, 0);
    for (uint64_t i = 0; i < c.old_block; ++i)
      expected[i] = static_cast<unsigned char>(i + 1);
    EXPECT_EQ(std::vector<unsigned char>(moved, moved + c.grown), expected) << c.request;
    EXPECT_EQ(program_heap_cleanup(&other), 0);
  }
}

TEST_F(ProgramHeapTest, FailedReallocLeavesTheBlockAlone) {
  // With region 0 full the block lands in a region of 32 pages, 128 KiB, so growing to 1 MiB needs
  // new pages.
  fill_regions(1);
  char* payload = static_cast<char*>(program_heap_alloc(&heap, 64));
  std::memset(payload, 'y', 64);
  pages.refuse_allocation = [](uint64_t) { return true; };
  EXPECT_EQ(program_heap_realloc(&heap, payload, 1 << 20), nullptr);
  EXPECT_EQ(header_of(payload)->in_use, 1u);
  EXPECT_EQ(std::string(payload, 64), std::string(64, 'y'));
  // Pages are still refused, but the remainder of the block's region can hold 64 bytes.
  EXPECT_NE(program_heap_realloc(&heap, nullptr, 64), nullptr);
}

TEST_F(ProgramHeapTest, CallocChecksTheProductAndZeroesReusedMemory) {
  struct Case {
    uint64_t count, size;
  };
  // The first product wraps to 0 and the second to 2^64 - 2, so neither may be judged by its
  // wrapped value; the last two are requests for zero bytes.
  for (Case c : {Case{uint64_t{1} << 32, uint64_t{1} << 32}, Case{~uint64_t{0}, 2}, Case{0, 8},
                 Case{8, 0}}) {
    EXPECT_EQ(program_heap_calloc(&heap, c.count, c.size), nullptr) << c.count << " x " << c.size;
  }
  void* dirty = program_heap_alloc(&heap, 256);
  // Keeps the region in use when the dirty block is freed; otherwise its pages would go back and
  // return as zero by themselves.
  void* guard = program_heap_alloc(&heap, 16);
  std::memset(dirty, 0xAB, 256);
  program_heap_free(&heap, dirty);
  unsigned char* zeroed = static_cast<unsigned char*>(program_heap_calloc(&heap, 16, 16));
  // The same address shows that the dirty bytes were reused, without which the zeros below would
  // prove nothing.
  ASSERT_EQ(zeroed, dirty);
  EXPECT_EQ(std::vector<unsigned char>(zeroed, zeroed + 256), std::vector<unsigned char>(256, 0));
  program_heap_free(&heap, guard);
}

TEST_F(ProgramHeapTest, CleanupGivesEveryRegionBack) {
  fill_regions(3);
  // The three filled regions have no room, so this adds a fourth, most of it free.
  ASSERT_NE(program_heap_alloc(&heap, 100), nullptr);
  EXPECT_EQ(program_heap_cleanup(&heap), 0);
  for (const program_heap_region& region : heap.regions)
    EXPECT_EQ(region.base, 0u);
  std::size_t released = 0;
  for (const PageCall& call : pages.calls())
    released += call.allocate ? 0 : 1;
  // Three filled regions and the partly used one, each given back in one call.
  EXPECT_EQ(released, 4u);
  EXPECT_NE(program_heap_alloc(&heap, 100), nullptr);  // usable again afterwards
}

// Pages as the Windows host's kept ranges give them: a range of 32 pages
// given back comes back to the next request of its size as it was, old
// headers and all; ranges of 16 pages are refused back while refuse_small.
struct KeptRange {
  PageArena* arena;
  void* base = nullptr;
  bool refuse_small = true;
};
// The callbacks below have no context argument and reach the range through this pointer, which
// must be set before the heap asks for pages.
KeptRange* Kept = nullptr;

void* kept_or_arena_pages(uint64_t pages) {
  // The exchange empties the keeper as it hands the range out, so the same pages cannot be given
  // twice.
  if (pages == 32 && Kept->base != nullptr)
    return std::exchange(Kept->base, nullptr);
  return Kept->arena->allocate(pages);
}

int keep_or_refuse(void* base, uint64_t pages) {
  if (pages == 32) {
    Kept->base = base;
    return 0;
  }
  return Kept->refuse_small ? -1 : Kept->arena->release(base, pages);
}

// A clean-up that keeps one region forgets the free blocks of the others,
// whose headers still read as free when their pages come back.
TEST_F(ProgramHeapTest, CleanupForgetsTheFreeBlocksOfRegionsGivenBack) {
  KeptRange keeper{&pages};
  Kept = &keeper;
  program_heap_init(&heap, kept_or_arena_pages, keep_or_refuse);
  // Fills a region of 16 pages, the size refused back later; the next region then has 32 pages,
  // the size that is kept.
  ASSERT_NE(program_heap_alloc(&heap, 16 * kPage - 32), nullptr);
  void* first = program_heap_alloc(&heap, 64);
  // Lies between two blocks in use, so once freed it remains a free block of its own with its
  // header in the pages.
  void* freed = program_heap_alloc(&heap, 64);
  ASSERT_NE(program_heap_alloc(&heap, 64), nullptr);
  ASSERT_EQ(program_heap_free(&heap, freed), 0);
  // The 16 pages are refused and the 32 accepted, hence -1 although region 1 is gone.
  EXPECT_EQ(program_heap_cleanup(&heap), -1);
  ASSERT_EQ(heap.regions[1].base, 0u);
  // One region is in use again, so growth asks for 32 pages and receives the kept range; the
  // request fills it completely.
  char* whole = static_cast<char*>(program_heap_alloc(&heap, 32 * kPage - 32));
  ASSERT_EQ(whole, first);  // the same pages, the freed block's header inside
  char* fresh = static_cast<char*>(program_heap_alloc(&heap, 64));
  // A free block remembered from before would place this inside the block just handed out, and two
  // owners would share the bytes.
  EXPECT_FALSE(fresh >= whole && fresh < whole + 32 * kPage);
  keeper.refuse_small = false;
  EXPECT_EQ(program_heap_cleanup(&heap), 0);
  // Cleared only after the clean-up, whose releases read it. No region is left for the fixture's
  // own clean-up to release.
  Kept = nullptr;
}

TEST(ProgramHeapSlots, ServeTheProcessHeapWithTheTableConvention) {
  PageArena pages;
  PageCallbacks callbacks = pages.bind(0);
  // The process-wide heap outlives this test while the arena does not, so the clean-up at the end
  // has to return every region.
  program_heap_init(&ProgramHeap, callbacks.allocate, callbacks.release);
  // The assignments compile only if the functions have these types, and the calls then go through
  // pointers as they would from a table.
  TAVIX_CALL void* (*allocate)(uint64_t) = api_heap_allocate;
  TAVIX_CALL void* (*zeroed)(uint64_t, uint64_t) = api_heap_calloc;
  TAVIX_CALL void* (*reallocate)(void*, uint64_t) = api_heap_reallocate;
  TAVIX_CALL int32_t (*release)(void*) = api_heap_free;
  void* payload = allocate(24);
  ASSERT_NE(payload, nullptr);
  // The block of 32 bytes cannot hold 4000, so the contents move and the old payload is freed by
  // this call.
  void* grown = reallocate(payload, 4000);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(zeroed(uint64_t{1} << 32, uint64_t{1} << 32), nullptr);
  EXPECT_EQ(release(grown), 0);
  // The first release emptied the region and gave it back, so the pointer no longer belongs to any
  // region.
  EXPECT_EQ(release(grown), -1);
  EXPECT_EQ(program_heap_cleanup(&ProgramHeap), 0);
}

}  // namespace
}  // namespace qorven::test
