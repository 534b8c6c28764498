// Kept page ranges: reuse by exact size, the oldest given up when full, and
// refused releases that leave everything as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "program_heap_spares.h"

namespace qorven::test {
namespace {

// Stand-in system: addresses are counted out, never touched.
struct FakeSystem {
  // Keeps counting across tests, so each range handed out has an address of its own.
  static inline uint64_t next_address = 0x10000000;
  static inline std::vector<uint64_t> allocated;
  static inline std::vector<uint64_t> released;
  static inline bool refuse = false;

  static void* allocate(uint64_t pages) {
    allocated.push_back(pages);
    void* base = reinterpret_cast<void*>(next_address);
    next_address += pages * kProgramHeapPageSize;
    return base;
  }
  // A refused release is not recorded, so released lists only what the system took back.
  static int release(void* base, uint64_t) {
    if (refuse)
      return -1;
    released.push_back(reinterpret_cast<uint64_t>(base));
    return 0;
  }
};

class Spares : public ::testing::Test {
 protected:
  // The records are static and outlast the fixture; a refusal left on would reach the next test.
  void TearDown() override {
    FakeSystem::refuse = false;
    FakeSystem::allocated.clear();
    FakeSystem::released.clear();
  }
  void* take(uint64_t pages) { return spares_allocate(spares, pages, FakeSystem::allocate); }
  int give(void* base, uint64_t pages) {
    return spares_release(spares, base, pages, FakeSystem::release);
  }

  program_heap_spares spares;
};

TEST_F(Spares, ARangeGivenBackServesTheNextRequestOfItsSizeOnly) {
  void* first = take(1024);
  ASSERT_EQ(give(first, 1024), 0);
  EXPECT_TRUE(FakeSystem::released.empty());
  // The kept range is larger but of another size, so this one must come from the system.
  void* other = take(512);
  EXPECT_NE(other, first);
  EXPECT_EQ(take(1024), first);
  EXPECT_EQ(FakeSystem::allocated, (std::vector<uint64_t>{1024, 512}));
  EXPECT_EQ(spares.ranges[0].base, 0u);
}

TEST_F(Spares, WhenFullTheOldestGoesToTheSystem) {
  std::vector<void*> ranges;
  // One range more than can be kept, so the last one given back pushes out the first.
  for (std::size_t i = 0; i <= kProgramHeapSpareRanges; ++i)
    ranges.push_back(take(16 * (i + 1)));
  for (void* range : ranges)
    ASSERT_EQ(give(range, 16 * (ranges.size())), 0);
  EXPECT_EQ(FakeSystem::released, std::vector<uint64_t>{reinterpret_cast<uint64_t>(ranges[0])});
  EXPECT_EQ(spares_release_all(spares, FakeSystem::release), 0);
  // One was released before and the rest now, which adds up to every range taken.
  EXPECT_EQ(FakeSystem::released.size(), ranges.size());
  EXPECT_EQ(spares.ranges[0].base, 0u);
}

TEST_F(Spares, RefusedReleasesKeepWhatWasKept) {
  std::vector<void*> kept;
  // All are taken before the first goes back; otherwise the same range would be handed out again.
  for (std::size_t i = 0; i < kProgramHeapSpareRanges; ++i)
    kept.push_back(take(16));
  for (void* range : kept)
    ASSERT_EQ(give(range, 16), 0);
  FakeSystem::refuse = true;
  void* extra = take(32);
  // Keeping the extra range would mean giving up the oldest, which the system refuses, so the call
  // fails and the kept order stands.
  EXPECT_EQ(give(extra, 32), -1);
  EXPECT_EQ(spares_release_all(spares, FakeSystem::release), -1);
  for (std::size_t i = 0; i < kProgramHeapSpareRanges; ++i)
    EXPECT_EQ(spares.ranges[i].base, reinterpret_cast<uint64_t>(kept[i]));
  FakeSystem::refuse = false;
  EXPECT_EQ(spares_release_all(spares, FakeSystem::release), 0);
}

}  // namespace
}  // namespace qorven::test
