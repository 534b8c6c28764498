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

// A run in which the helper holds the caller up, whatever the load: the
// caller's first chunk waits until the helper has taken one, so the helper
// always helps, and the helper's chunk then outlasts the caller's whole
// share several times over, measured from before the run began, so the run
// is slower than the caller alone at any pace it kept.
struct SlowHelper {
  static constexpr size_t kChunks = 8;
  static constexpr std::chrono::milliseconds kHoldUp{250};
  std::thread::id caller = std::this_thread::get_id();
  std::chrono::steady_clock::time_point run_began;
  // Off for the runs left to the caller alone: one call that does all.
  bool hold_up = true;
  mutable std::atomic<size_t> caller_chunks{0};
  mutable std::atomic<int> helper_chunks{0};
  mutable std::atomic<int> calls{0};
};

void wait_until(const std::atomic<int>& value, int at_least) {
  while (value.load() < at_least) {
    std::this_thread::yield();
  }
}

void hold_the_caller_up(const SlowHelper& slow) {
  ++slow.helper_chunks;
  while (slow.caller_chunks.load() != SlowHelper::kChunks - 1) {
    std::this_thread::yield();
  }
  const auto caller_done = std::chrono::steady_clock::now();
  std::this_thread::sleep_until(caller_done + 4 * (caller_done - slow.run_began) +
                                SlowHelper::kHoldUp);
}

void slow_on_the_helper(const void* context, size_t first, size_t end) {
  const SlowHelper& slow = *static_cast<const SlowHelper*>(context);
  ++slow.calls;
  if (!slow.hold_up) {
    return;
  }
  for (size_t chunk = first; chunk < end; ++chunk) {
    if (std::this_thread::get_id() != slow.caller) {
      hold_the_caller_up(slow);
      continue;
    }
    wait_until(slow.helper_chunks, 1);
    ++slow.caller_chunks;
  }
}

TEST(ChunkCrew, HelpersThatHoldTheCallerUpAreRested) {
  ChunkCrew crew;
  ASSERT_EQ(crew.start(1), 1u);
  SlowHelper slow;
  // The rest doubles from one held-up run to the next.
  for (const size_t expected_rest : {ChunkCrew::kFirstRest, 2 * ChunkCrew::kFirstRest}) {
    slow.hold_up = true;
    slow.caller_chunks = 0;
    slow.helper_chunks = 0;
    slow.run_began = std::chrono::steady_clock::now();
    crew.run(SlowHelper::kChunks, slow_on_the_helper, &slow);
    ASSERT_EQ(slow.helper_chunks, 1);
    ASSERT_EQ(crew.resting(), expected_rest);
    slow.hold_up = false;
    for (size_t run = 0; run < expected_rest; ++run) {
      slow.calls = 0;
      crew.run(SlowHelper::kChunks, slow_on_the_helper, &slow);
      ASSERT_EQ(slow.calls, 1) << "a resting run is one call on the caller";
    }
    EXPECT_EQ(crew.resting(), 0u);
  }
}

}  // namespace
}  // namespace qorven
