// Main-thread dispatch on the fiber scheduler: who runs requests, in which
// order, and how waits end.
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "dispatch.h"
#include "sync.h"
#include "thread_test_support.h"

namespace qorven::test {
namespace {

struct Run {
  uint64_t a;
  tavix_handle runner;
  uint64_t time;
};
std::vector<Run> Runs;

constexpr uint64_t kPollFromWork = 0xB011;

// Records the run and returns a + 1; with b set it also submits a request
// for b, and with data kPollFromWork it polls from inside the work.
TAVIX_CALL int32_t record_work(uint64_t a, uint64_t b, uint64_t data, uint32_t) {
  Runs.push_back({a, thread_self(), FakeHost::now});
  if (b != 0) {
    dispatch_submit(record_work, b, 0, 0, 0);
  }
  if (data == kPollFromWork) {
    dispatch_poll();
  }
  return static_cast<int32_t>(a + 1);
}

std::vector<uint64_t> run_order() {
  std::vector<uint64_t> order;
  for (const Run& run : Runs) {
    order.push_back(run.a);
  }
  return order;
}

class DispatchTest : public SchedulerTest {
 protected:
  void SetUp() override {
    SchedulerTest::SetUp();
    dispatch_clear_requests();
    Runs.clear();
  }
};

TEST_F(DispatchTest, MainWaitsForItsOwnRequest) {
  thread_main_work_configure(dispatch_poll);
  const uint64_t id = dispatch_submit(record_work, 41, 0, 0, 0);
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(Runs.empty());
  int32_t result = 0;
  EXPECT_EQ(dispatch_wait(id, 100, &result), 1);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(dispatch_wait(id, 100, &result), -1);
}

TEST_F(DispatchTest, WorkerSubmissionWakesTheSleepingMainWhichSleepsOn) {
  thread_main_work_configure(dispatch_poll);
  uint64_t id = 0;
  spawn([&id] {
    thread_sleep(2);
    id = dispatch_submit(record_work, 1, 0, 0, 0);
    return uint64_t{0};
  });
  thread_sleep(10);
  ASSERT_EQ(Runs.size(), 1u);
  EXPECT_EQ(Runs[0].runner, kMainThreadHandle);
  EXPECT_EQ(Runs[0].time, 2 * kMillisecond);
  EXPECT_EQ(FakeHost::now, 10 * kMillisecond);
  EXPECT_EQ(FakeHost::idle_waits, (std::vector<uint32_t>{2, 8}));
  int32_t result = 0;
  EXPECT_EQ(dispatch_wait(id, 0, &result), 1);
  EXPECT_EQ(result, 2);
}

// Whatever the main fiber waits in, it comes back to serve main work, so a
// worker can always wait for its own request.
TEST_F(DispatchTest, AWorkerGetsItsResultWhileMainWaitsInAnyWay) {
  thread_main_work_configure(dispatch_poll);
  // Time moves while the worker waits, so a request nobody serves times out.
  FakeHost::tick = kMillisecond;
  const tavix_handle mutex = thread_mutex_create();
  const tavix_handle condition = thread_condition_create();
  struct Case {
    const char* main_waits_in;
    bool worker_holds_mutex;
    std::function<int32_t(tavix_handle worker)> main_wait;
  };
  const Case cases[] = {
      {"join", false, [](tavix_handle worker) { return thread_join(worker, nullptr); }},
      {"sleep", false,
       [](tavix_handle) {
         thread_sleep(10);
         return 0;
       }},
      {"yield", false, [](tavix_handle) { return thread_yield(); }},
      {"mutex lock", true,
       [mutex](tavix_handle) {
         const int32_t locked = thread_mutex_lock(mutex);
         thread_mutex_unlock(mutex);
         return locked;
       }},
      {"condition wait", false,
       [mutex, condition](tavix_handle) {
         thread_mutex_lock(mutex);
         const int32_t waited = thread_condition_wait(condition, mutex);
         thread_mutex_unlock(mutex);
         return waited;
       }},
  };
  uint64_t a = 100;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.main_waits_in);
    ++a;
    int32_t waited = -2;
    int32_t result = 0;
    const tavix_handle worker = spawn([&, a] {
      if (test.worker_holds_mutex) {
        thread_mutex_lock(mutex);
        thread_yield();
      }
      waited = dispatch_wait(dispatch_submit(record_work, a, 0, 0, 0), 100, &result);
      if (test.worker_holds_mutex) {
        thread_mutex_unlock(mutex);
      }
      return uint64_t{0};
    });
    if (test.worker_holds_mutex) {
      thread_yield();
    }
    EXPECT_EQ(test.main_wait(worker), 0);
    // One more scheduling point lets the worker see its request done.
    thread_sleep(1);
    EXPECT_EQ(waited, 1);
    EXPECT_EQ(result, static_cast<int32_t>(a + 1));
    ASSERT_FALSE(Runs.empty());
    EXPECT_EQ(Runs.back().a, a);
    EXPECT_EQ(Runs.back().runner, kMainThreadHandle);
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(DispatchTest, OnePollRunsTheTableInOrderOnce) {
  for (uint64_t a : {1, 2, 3}) {
    ASSERT_NE(dispatch_submit(record_work, a, 0, 0, 0), 0u);
  }
  EXPECT_EQ(dispatch_poll(), 3);
  EXPECT_EQ(dispatch_poll(), 0);
  EXPECT_EQ(run_order(), (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(DispatchTest, ASubmissionDuringAPassRunsInItOnlyFromALaterEntry) {
  const uint64_t first = dispatch_submit(record_work, 1, 3, 0, 0);
  dispatch_submit(record_work, 2, 0, 0, 0);
  EXPECT_EQ(dispatch_poll(), 3);
  EXPECT_EQ(run_order(), (std::vector<uint64_t>{1, 2, 3}));

  dispatch_clear_requests();
  Runs.clear();
  const uint64_t early = dispatch_submit(record_work, 4, 0, 0, 0);
  EXPECT_EQ(dispatch_poll(), 1);
  dispatch_submit(record_work, 5, 6, 0, 0);
  ASSERT_EQ(dispatch_wait(early, 0, nullptr), 1);
  // The request for 6 takes the freed entry 0, behind the pass.
  EXPECT_EQ(dispatch_poll(), 1);
  EXPECT_EQ(DispatchRequests[0].state, DispatchState::pending);
  EXPECT_EQ(dispatch_poll(), 1);
  EXPECT_EQ(run_order(), (std::vector<uint64_t>{4, 5, 6}));
  // Cleared requests are gone for good.
  EXPECT_EQ(dispatch_wait(first, 0, nullptr), -1);
}

TEST_F(DispatchTest, WorkMayPollWithoutRunningItselfAgain) {
  dispatch_submit(record_work, 1, 0, kPollFromWork, 1);
  dispatch_submit(record_work, 2, 0, 0, 0);
  EXPECT_EQ(dispatch_poll(), 1);
  EXPECT_EQ(run_order(), (std::vector<uint64_t>{1, 2}));
}

TEST_F(DispatchTest, SubmitRefusesBadRequestsAndAFullTableWithoutSpendingIds) {
  EXPECT_EQ(dispatch_submit(nullptr, 1, 0, 0, 0), 0u);
  EXPECT_EQ(dispatch_submit(record_work, 1, 0, 8, 0), 0u);
  EXPECT_EQ(dispatch_submit(record_work, 1, 0, 0, 8), 0u);
  const uint64_t first = dispatch_submit(record_work, 1, 0, 8, 8);
  ASSERT_NE(first, 0u);
  for (uint32_t count = 1; count < kDispatchEntryCount; ++count) {
    ASSERT_EQ(dispatch_submit(record_work, 1, 0, 0, 0), first + count);
  }
  EXPECT_EQ(dispatch_poll(), 32);
  EXPECT_EQ(dispatch_submit(record_work, 1, 0, 0, 0), 0u);
  ASSERT_EQ(dispatch_wait(first + 5, 0, nullptr), 1);
  EXPECT_EQ(dispatch_submit(record_work, 1, 0, 0, 0), first + 32);
}

TEST_F(DispatchTest, IdsSkipZeroWhenTheCounterWraps) {
  DispatchSequence = std::numeric_limits<uint64_t>::max();
  EXPECT_EQ(dispatch_submit(record_work, 1, 0, 0, 0), 1u);
}

TEST_F(DispatchTest, OnlyTheMainFiberPolls) {
  dispatch_submit(record_work, 1, 0, 0, 0);
  int32_t polled = 0;
  spawn([&polled] {
    polled = dispatch_poll();
    return uint64_t{0};
  });
  thread_yield();
  EXPECT_EQ(polled, -1);
  EXPECT_TRUE(Runs.empty());
}

TEST_F(DispatchTest, WaitRefusesUnknownIdsAndTimesOutByTheClock) {
  EXPECT_EQ(dispatch_wait(0, 10, nullptr), -1);
  EXPECT_EQ(dispatch_wait(12345, 10, nullptr), -1);
  // Nobody runs this request: main work is not configured.
  const uint64_t id = dispatch_submit(record_work, 1, 0, 0, 0);
  EXPECT_EQ(dispatch_wait(id, 0, nullptr), 0);
  FakeHost::tick = kMillisecond;
  struct Case {
    uint64_t start;
  };
  // Near the clock's wrap, an absolute deadline would already have passed.
  const Case cases[] = {{0}, {std::numeric_limits<uint64_t>::max() - 3 * kMillisecond}};
  for (const Case& clock : cases) {
    FakeHost::now = clock.start;
    EXPECT_EQ(dispatch_wait(id, 10, nullptr), 0);
    EXPECT_GE(FakeHost::now - clock.start, 10 * kMillisecond);
  }
  EXPECT_TRUE(Runs.empty());
}

TEST(DispatchLifecycle, WithoutASchedulerAWaitGivesUpAtOnce) {
  ASSERT_EQ(start_scheduler(), 0);
  ASSERT_EQ(thread_cleanup(), 0);
  FakeHost::tick = kMillisecond;
  const uint64_t id = dispatch_submit(record_work, 1, 0, 0, 0);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(dispatch_poll(), -1);
  EXPECT_EQ(dispatch_wait(id, 1000, nullptr), 0);
  EXPECT_EQ(FakeHost::reports, Reports{"THREAD FAILED: no active application\n"});
  dispatch_clear_requests();
  EXPECT_EQ(dispatch_wait(id, 0, nullptr), -1);
}

}  // namespace
}  // namespace qorven::test
