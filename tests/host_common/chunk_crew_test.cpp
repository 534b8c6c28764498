// The helper crew: every chunk runs once per run, whoever takes it, and the
// asking thread sees all the work when run returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "host_common/chunk_crew.h"

namespace qorven {
namespace {

// Plain ints, written by whichever thread takes the chunk: the crew must
// order those writes before run returns.
struct Tally {
  int* runs;
};

void count_chunks(const void* context, size_t first, size_t end) {
  for (size_t chunk = first; chunk < end; ++chunk) {
    static_cast<const Tally*>(context)->runs[chunk] += 1;
  }
}

TEST(ChunkCrew, EveryChunkRunsOnceInEveryRun) {
  struct Case {
    size_t helpers, chunks;
  };
  const Case cases[] = {{0, 0}, {0, 5}, {3, 0}, {3, 1}, {1, 2}, {3, 40}, {7, 3}};
  for (const Case& c : cases) {
    ChunkCrew crew;
    ASSERT_EQ(crew.start(c.helpers), c.helpers);
    std::vector<int> runs(c.chunks, 0);
    const Tally tally{runs.data()};
    for (int round = 1; round <= 300; ++round) {
      crew.run(c.chunks, count_chunks, &tally);
      for (size_t chunk = 0; chunk < c.chunks; ++chunk) {
        ASSERT_EQ(runs[chunk], round)
            << c.helpers << " helpers, " << c.chunks << " chunks, chunk " << chunk;
      }
    }
  }
}

TEST(ChunkCrew, RestartAndStopKeepItUsable) {
  ChunkCrew crew;
  std::vector<int> runs(16, 0);
  const Tally tally{runs.data()};
  int rounds = 0;
  for (const size_t helpers : {size_t{2}, size_t{0}, size_t{3}, size_t{1}}) {
    EXPECT_EQ(crew.start(helpers), helpers);
    EXPECT_EQ(crew.helpers(), helpers);
    crew.run(16, count_chunks, &tally);
    ++rounds;
  }
  crew.stop();
  crew.stop();
  EXPECT_EQ(crew.helpers(), 0u);
  crew.run(16, count_chunks, &tally);
  ++rounds;
  for (const int count : runs) {
    EXPECT_EQ(count, rounds);
  }
}

// A helper's chunk ends 50 ms after the caller has done all the others, so
// a run in which a helper did a chunk took longer than the caller alone
// would have, however the caller's own chunks (0.2 ms each) were delayed.
struct SlowHelper {
  static constexpr size_t kChunks = 8;
  std::thread::id caller = std::this_thread::get_id();
  mutable std::atomic<size_t> caller_chunks{0};
  mutable std::atomic<int> helper_chunks{0};
  mutable std::atomic<int> calls{0};
};

void slow_on_the_helper(const void* context, size_t first, size_t end) {
  const SlowHelper& slow = *static_cast<const SlowHelper*>(context);
  ++slow.calls;
  for (size_t chunk = first; chunk < end; ++chunk) {
    if (std::this_thread::get_id() == slow.caller) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      ++slow.caller_chunks;
      continue;
    }
    ++slow.helper_chunks;
    while (slow.caller_chunks != SlowHelper::kChunks - 1) {
      std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TEST(ChunkCrew, HelpersThatHoldTheCallerUpAreRested) {
  ChunkCrew crew;
  ASSERT_EQ(crew.start(1), 1u);
  SlowHelper slow;
  size_t previous_rest = 0;
  for (int round = 0; round < 2; ++round) {
    // The helper may wake only after the caller has taken every chunk, and
    // waking it may cost enough to rest it already.
    slow.helper_chunks = 0;
    while (slow.helper_chunks == 0) {
      slow.caller_chunks = 0;
      crew.run(SlowHelper::kChunks, slow_on_the_helper, &slow);
    }
    const size_t rest = crew.resting();
    EXPECT_GE(rest, std::max(ChunkCrew::kFirstRest, 2 * previous_rest));
    for (size_t run = 0; run < rest; ++run) {
      slow.calls = 0;
      crew.run(SlowHelper::kChunks, slow_on_the_helper, &slow);
      ASSERT_EQ(slow.calls, 1) << "a resting run is one call on the caller";
    }
    EXPECT_EQ(crew.resting(), 0u);
    previous_rest = rest;
  }
}

}  // namespace
}  // namespace qorven
