// The fiber scheduler: handles, order of execution, joins, sleeps,
// deadlock detection and every misuse report.
#include <cstdint>
#include <string>
#include <vector>

#include "fiber.h"
#include "fiber_stack_probe.h"
#include "sync.h"
#include "thread_test_support.h"

namespace qorven::test {
namespace {

// Runs the scheduler on one thread with a fake clock, and checks which fiber runs when, what each
// call returns and which reports it writes. The main fiber spawns workers, lets them run by
// yielding, sleeping or joining, and then inspects what they stored through captured references.
// Time advances when the scheduler idles or when a case moves it by hand, so wake times and idle
// waits are exact numbers. Cases built on SchedulerTest get a started run and a checked cleanup,
// while the lifecycle cases start and end their runs themselves. The stack cases run their
// scheduler in child processes, because a stack overrun ends the process.
const char* const kNoActiveApplication = "THREAD FAILED: no active application\n";
const char* const kInvalidJoin = "THREAD FAILED: invalid, self, stale or already joined handle\n";

uint64_t return_zero() {
  return 0;
}

using ThreadLifecycle = FakeHostTest;

// Only the first case of a process sees a scheduler that was never started.
TEST(FreshProcess, MisuseBeforeAnyInitializationIsRefusedQuietly) {
  // No report callback exists yet, so nothing can be written and nothing may crash.
  EXPECT_EQ(thread_self(), 0u);
  EXPECT_EQ(spawn(return_zero), 0u);
  EXPECT_EQ(thread_yield(), -1);
  EXPECT_EQ(thread_join(17, nullptr), -1);
  thread_sleep(5);
  EXPECT_EQ(thread_mutex_create(), 0u);
}

// thread_self answers 0 without a report. The other four calls each write one, and the refused
// sleep returns without idling.
TEST_F(ThreadLifecycle, EverySlotRefusesOutsideARun) {
  ASSERT_EQ(start_scheduler(), 0);
  ASSERT_EQ(thread_cleanup(), 0);
  FakeHost::reports.clear();
  EXPECT_EQ(thread_self(), 0u);
  EXPECT_TRUE(FakeHost::reports.empty());
  EXPECT_EQ(spawn(return_zero), 0u);
  EXPECT_EQ(thread_yield(), -1);
  EXPECT_EQ(thread_join(17, nullptr), -1);
  thread_sleep(5);
  EXPECT_EQ(FakeHost::reports, Reports(4, kNoActiveApplication));
  EXPECT_TRUE(FakeHost::idle_waits.empty());
}

TEST_F(ThreadLifecycle, InitializeRefusesMissingCallbacksAndASecondStart) {
  EXPECT_EQ(thread_initialize(fake_report, nullptr, fake_idle), -1);
  EXPECT_EQ(thread_initialize(fake_report, fake_clock, nullptr), -1);
  // The refused starts must leave the thread as it was: the callbacks are checked before the
  // thread is turned into a fiber.
  EXPECT_FALSE(platform::fiber_is_thread_a_fiber());
  EXPECT_EQ(start_scheduler(), 0);
  EXPECT_EQ(start_scheduler(), -1);
  EXPECT_EQ(FakeHost::reports, (Reports{"THREAD FAILED: timer/idle callbacks unavailable\n",
                                        "THREAD FAILED: timer/idle callbacks unavailable\n",
                                        "THREAD FAILED: scheduler already active\n"}));
  EXPECT_EQ(thread_cleanup(), 0);
  EXPECT_FALSE(platform::fiber_is_thread_a_fiber());
  // A second cleanup has nothing left to convert back.
  EXPECT_EQ(thread_cleanup(), 0);
  EXPECT_EQ(FakeHost::reports.size(), 3u);
}

// The scheduler adopts the existing fiber as its main one and does not undo a conversion it did
// not make. The case therefore converts the thread back itself, as other cases require a plain
// thread.
TEST_F(ThreadLifecycle, AThreadThatIsAlreadyAFiberStaysOne) {
  platform::Fiber* own = platform::fiber_convert_thread(true);
  ASSERT_NE(own, nullptr);
  ASSERT_EQ(start_scheduler(), 0);
  EXPECT_EQ(Threads[kMainSlot].fiber, own);
  EXPECT_EQ(thread_cleanup(), 0);
  EXPECT_EQ(platform::fiber_current(), own);
  EXPECT_TRUE(platform::fiber_convert_back());
}

// The worker is dropped in the middle of its sleep and its body does not continue in the next run,
// even after its wake time of 1 ms has passed.
TEST_F(ThreadLifecycle, CleanupDiscardsUnfinishedWorkersAndHandlesDieWithTheRun) {
  ASSERT_EQ(start_scheduler(), 0);
  bool resumed = false;
  const tavix_handle sleeper = spawn([&] {
    thread_sleep(1);
    resumed = true;
    return uint64_t{0};
  });
  thread_yield();
  ASSERT_EQ(thread_cleanup(), 0);

  ASSERT_EQ(start_scheduler(), 0);
  EXPECT_EQ(thread_join(sleeper, nullptr), -1);
  thread_sleep(5);
  EXPECT_FALSE(resumed);
  // Slot 1 is free again but the generation counts on across runs, giving 2 << 4 | 1 = 33. The
  // discarded worker had 17, so its old handle cannot match the new one.
  EXPECT_EQ(spawn(return_zero), 2u << 4 | 1);
  EXPECT_EQ(thread_cleanup(), 0);
  EXPECT_EQ(FakeHost::reports, Reports{kInvalidJoin});
}

// A worker handle is the generation shifted left by 4, plus the slot: 1 << 4 | 1 is 17 and 2 << 4
// | 2 is 34. After the join slot 1 is reused under generation 3, which gives 49. The main fiber's
// handle 1 lies below them all.
TEST_F(SchedulerTest, HandlesCountGenerationsFromTheFirstWorker) {
  EXPECT_EQ(thread_self(), 1u);
  tavix_handle seen = 0;
  const tavix_handle first = spawn([&] {
    seen = thread_self();
    return uint64_t{0};
  });
  EXPECT_EQ(first, 17u);
  EXPECT_EQ(spawn(return_zero), 34u);
  ASSERT_EQ(thread_join(first, nullptr), 0);
  EXPECT_EQ(seen, 17u);
  EXPECT_EQ(spawn(return_zero), 49u);
}

TEST_F(SchedulerTest, HandleSpaceEndsAtTheLastGeneration) {
  // Generation holds the last value given out, so one handle remains. The next spawn fails
  // although worker slots are free, and the fixture restores the counter afterwards.
  Generation = kGenerationLimit - 1;
  EXPECT_EQ(spawn(return_zero), kGenerationLimit << 4 | 1);
  EXPECT_EQ(spawn(return_zero), 0u);
  EXPECT_EQ(reports(), Reports{"THREAD FAILED: handle space exhausted\n"});
}

// Spawning alone runs nothing. Each yield of the main fiber gives w1 and then w2 one turn before
// it returns. Both workers are still suspended in their second yield at the end and are discarded
// by the cleanup.
TEST_F(SchedulerTest, WorkersRunOnlyFromSchedulingPointsInCyclicOrder) {
  std::vector<std::string> trace;
  auto looper = [&trace](const char* name) {
    return [&trace, name] {
      for (int round = 0; round < 2; ++round) {
        trace.push_back(name);
        thread_yield();
      }
      return uint64_t{0};
    };
  };
  spawn(looper("w1"));
  spawn(looper("w2"));
  EXPECT_TRUE(trace.empty());
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(thread_yield(), 0);
    trace.push_back("main");
  }
  EXPECT_EQ(trace, (std::vector<std::string>{"w1", "w2", "main", "w1", "w2", "main"}));
}

// Sizes from 16384 to 1048576 bytes are accepted with both ends included, and 0 asks for the
// default. A size such as 20000 need not be a multiple of the page size.
TEST_F(SchedulerTest, StackSizesOutsideTheRangeAreRefused) {
  struct Case {
    uint32_t size;
    bool accepted;
  };
  const Case cases[] = {{16383, false},  {1048577, false}, {UINT32_MAX, false}, {16384, true},
                        {1048576, true}, {0, true},        {20000, true}};
  size_t refusals = 0;
  for (const Case& request : cases) {
    SCOPED_TRACE(request.size);
    EXPECT_EQ(spawn(return_zero, request.size) != 0, request.accepted);
    refusals += request.accepted ? 0 : 1;
  }
  EXPECT_EQ(thread_create(nullptr, nullptr, 0), 0u);
  // Three sizes are refused, and the null entry adds a fourth report with the same text.
  EXPECT_EQ(reports(), Reports(refusals + 1, "THREAD FAILED: invalid entry or stack size\n"));
}

// Starts a run without cleaning it up, so it belongs only inside the child process of an exit or
// death test.
void probe_worker_stack(uint32_t requested, std::size_t usable, bool beyond) {
  start_scheduler();
  const tavix_handle worker = spawn(
      [=] {
        platform::test::touch_stack_bottom(__builtin_frame_address(0), usable, beyond);
        return uint64_t{0};
      },
      requested);
  thread_join(worker, nullptr);
}

// With pages of 4096 bytes, 20000 needs five pages, which is 20480, because four hold only 16384.
// The default is 65536. The parent must not be a fiber, since each child starts a scheduler from
// this thread.
TEST(ThreadStacks, DefaultAndOddSizesBecomeWholePages) {
  ASSERT_FALSE(platform::fiber_is_thread_a_fiber());
  const std::pair<uint32_t, std::size_t> cases[] = {{0, 65536}, {20000, 20480}};
  for (const auto& [requested, usable] : cases) {
    SCOPED_TRACE(requested);
    EXPECT_EXIT(
        {
          probe_worker_stack(requested, usable, false);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
#if !defined(_WIN32)
    // The system's fibers round stacks up to its allocation granularity: the
    // guard right below the asked size is the native fiber layer's promise.
    EXPECT_DEATH(probe_worker_stack(requested, usable, true), "");
#endif
  }
}

// A finished worker keeps its slot until it is joined, because its result still has to be
// collected. Fifteen workers fill slots 1 to 15, so joining workers[7] frees slot 8 and the next
// spawn lands there.
TEST_F(SchedulerTest, FinishedUnjoinedWorkersKeepTheirSlots) {
  std::vector<tavix_handle> workers;
  for (int count = 0; count < 15; ++count) {
    workers.push_back(spawn(return_zero));
    ASSERT_NE(workers.back(), 0u);
  }
  thread_yield();
  EXPECT_EQ(spawn(return_zero), 0u);
  EXPECT_EQ(reports(), Reports{"THREAD FAILED: all worker slots occupied\n"});
  ASSERT_EQ(thread_join(workers[7], nullptr), 0);
  EXPECT_EQ(spawn(return_zero) & 15, 8u);
}

TEST_F(SchedulerTest, JoinCollectsTheResultOnce) {
  const tavix_handle worker = spawn([] { return uint64_t{0x123456789ABCDEF0}; });
  uint64_t result = 0;
  ASSERT_EQ(thread_join(worker, &result), 0);
  EXPECT_EQ(result, 0x123456789ABCDEF0u);
  // This worker passes through the slot that the first join freed, so the old handle is tested
  // against a slot that has been reused since.
  ASSERT_EQ(thread_join(spawn(return_zero), nullptr), 0);
  EXPECT_EQ(thread_join(worker, &result), -1);
  EXPECT_EQ(reports(), Reports{kInvalidJoin});
}

// One self-join and four refused handles give the five reports. The sleeper has handle 34, so
// adding 16 names generation 3 in slot 2, which was not issued. The sleeper's real handle is
// refused because the joiner already waits for it.
TEST_F(SchedulerTest, JoinRefusesMainSelfMadeUpAndTakenHandles) {
  int32_t self_join = 0;
  spawn([&] {
    self_join = thread_join(thread_self(), nullptr);
    return uint64_t{0};
  });
  const tavix_handle sleeper = spawn([] {
    thread_sleep(10);
    return uint64_t{0};
  });
  int32_t first_join = -2;
  const tavix_handle joiner = spawn([&] {
    first_join = thread_join(sleeper, nullptr);
    return uint64_t{0};
  });
  thread_yield();
  EXPECT_EQ(self_join, -1);
  const tavix_handle refused[] = {0, kMainThreadHandle, sleeper + (1 << 4), sleeper};
  for (tavix_handle handle : refused) {
    EXPECT_EQ(thread_join(handle, nullptr), -1) << handle;
  }
  EXPECT_EQ(thread_join(joiner, nullptr), 0);
  EXPECT_EQ(first_join, 0);
  EXPECT_EQ(reports(), Reports(5, kInvalidJoin));
}

TEST_F(SchedulerTest, WorkersJoiningEachOtherAreRefusedOnTheClosingJoin) {
  tavix_handle first = 0;
  tavix_handle second = 0;
  int32_t first_join = -2;
  int32_t second_join = -2;
  // Captures by reference, because the second handle is not known yet. Both are set by the time
  // the workers first run.
  first = spawn([&] {
    first_join = thread_join(second, nullptr);
    return uint64_t{0};
  });
  second = spawn([&] {
    second_join = thread_join(first, nullptr);
    return uint64_t{0};
  });
  thread_yield();
  // The refused join lets the second worker finish, which completes the first worker's join. The
  // main fiber can therefore still join the first one.
  ASSERT_EQ(thread_join(first, nullptr), 0);
  EXPECT_EQ(first_join, 0);
  EXPECT_EQ(second_join, -1);
  EXPECT_EQ(reports(), Reports{"THREAD FAILED: join would deadlock\n"});
}

// A worker that waits on `condition` once and stores the wait's result.
tavix_handle spawn_condition_waiter(tavix_handle mutex, tavix_handle condition, int32_t& waited) {
  // The result is written through a reference, so the caller's variable must outlive the worker.
  return spawn([mutex, condition, &waited] {
    thread_mutex_lock(mutex);
    waited = thread_condition_wait(condition, mutex);
    thread_mutex_unlock(mutex);
    return uint64_t{0};
  });
}

// The failed join takes back only the main fiber's own wait. The worker stays on the condition and
// keeps its handle, so a signal followed by a second join completes normally and the worker's wait
// returns 0.
TEST_F(SchedulerTest, JoiningAWorkerStuckOnAConditionFailsAndCanBeRetried) {
  const tavix_handle mutex = thread_mutex_create();
  const tavix_handle condition = thread_condition_create();
  int32_t waited = -2;
  const tavix_handle stuck = spawn_condition_waiter(mutex, condition, waited);
  thread_yield();
  EXPECT_EQ(thread_join(stuck, nullptr), -1);
  EXPECT_EQ(reports(), (Reports{"THREAD FAILED: no runnable thread\n",
                                "THREAD FAILED: join interrupted by deadlock\n"}));
  ASSERT_EQ(thread_condition_signal(condition), 0);
  EXPECT_EQ(thread_join(stuck, nullptr), 0);
  EXPECT_EQ(waited, 0);
}

// Here the deadlock appears when the sleeping worker ends at 5 ms, not when a fiber starts to
// wait. Both remaining waits are broken, so unlike in the case above the worker's condition wait
// returns -1. The main fiber resumes first, which puts its join report ahead of the worker's.
TEST_F(SchedulerTest, ALastFinishingWorkerBreaksEveryRemainingWait) {
  const tavix_handle mutex = thread_mutex_create();
  const tavix_handle condition = thread_condition_create();
  int32_t waited = -2;
  const tavix_handle stuck = spawn_condition_waiter(mutex, condition, waited);
  spawn([] {
    thread_sleep(5);
    return uint64_t{0};
  });
  thread_yield();
  EXPECT_EQ(thread_join(stuck, nullptr), -1);
  EXPECT_EQ(FakeHost::idle_waits, std::vector<uint32_t>{5});
  EXPECT_EQ(thread_join(stuck, nullptr), 0);
  EXPECT_EQ(waited, -1);
  EXPECT_EQ(reports(), (Reports{"THREAD FAILED: all remaining threads deadlocked\n",
                                "THREAD FAILED: join interrupted by deadlock\n",
                                "THREAD FAILED: condition wait deadlocked\n"}));
}

TEST_F(SchedulerTest, IdleWaitsLastUntilTheEarliestWakeTime) {
  std::vector<uint64_t> woke;
  for (uint32_t delay : {3u, 7u}) {
    spawn([&woke, delay] {
      thread_sleep(delay);
      woke.push_back(FakeHost::now);
      return uint64_t{0};
    });
  }
  // Wake times are 3, 7 and 10 ms. The scheduler idles up to the nearest one each time, which
  // gives waits of 3, 4 and 3.
  thread_sleep(10);
  EXPECT_EQ(FakeHost::now, 10 * kMillisecond);
  EXPECT_EQ(woke, (std::vector<uint64_t>{3 * kMillisecond, 7 * kMillisecond}));
  EXPECT_EQ(FakeHost::idle_waits, (std::vector<uint32_t>{3, 4, 3}));
}

// The worker is due at 1 ms and the clock stands at 0.5 ms, so the remainder is rounded up to one
// whole millisecond. That single wait reaches 1.5 ms, when the main fiber is due too. Rounding
// down would ask for a wait of 0.
TEST_F(SchedulerTest, ASubMillisecondRemainderIdlesOneMillisecond) {
  spawn([] {
    thread_sleep(1);
    return uint64_t{0};
  });
  thread_yield();
  FakeHost::now += kMillisecond / 2;
  thread_sleep(1);
  EXPECT_EQ(FakeHost::idle_waits, (std::vector<uint32_t>{1}));
}

std::vector<tavix_handle> MainWorkRunners;
TAVIX_CALL int32_t count_main_work() {
  MainWorkRunners.push_back(thread_self());
  return 0;
}

class MainWorkTest : public SchedulerTest {
 protected:
  // The list is a global that outlasts a case, so it is emptied before each one.
  void SetUp() override {
    SchedulerTest::SetUp();
    MainWorkRunners.clear();
  }
};

// A sleep of 0 acts as a full round: both endless workers get one turn, the pending work runs on
// the main fiber, and no idle wait is made.
TEST_F(MainWorkTest, SleepZeroRunsEveryOtherFiberOnceAndServesMainWork) {
  int runs[2] = {0, 0};
  for (int& count : runs) {
    spawn([&count] {
      for (;;) {
        ++count;
        thread_yield();
      }
      // Not reached, but it gives the lambda the return type that spawn needs.
      return uint64_t{0};
    });
  }
  thread_main_work_configure(count_main_work);
  EXPECT_EQ(thread_main_work_notify(), 1u);
  thread_sleep(0);
  EXPECT_EQ(runs[0], 1);
  EXPECT_EQ(runs[1], 1);
  EXPECT_EQ(MainWorkRunners, std::vector<tavix_handle>{1});
  EXPECT_TRUE(FakeHost::idle_waits.empty());
}

// The worker reaches a scheduling point with work pending, yet the recorded handle is 1. The work
// waits until the main fiber has its turn.
TEST_F(MainWorkTest, WorkersNeverRunMainWork) {
  thread_main_work_configure(count_main_work);
  spawn([] {
    thread_main_work_notify();
    thread_yield();
    return uint64_t{0};
  });
  thread_yield();
  EXPECT_EQ(MainWorkRunners, std::vector<tavix_handle>{1});
}

// The refusal leaves the run intact: the main fiber still has its handle, and the fixture's own
// cleanup must succeed afterwards.
TEST_F(SchedulerTest, CleanupIsRefusedOnAWorker) {
  int32_t cleanup = 0;
  spawn([&] {
    cleanup = thread_cleanup();
    return uint64_t{0};
  });
  thread_yield();
  EXPECT_EQ(cleanup, -1);
  EXPECT_EQ(reports(), Reports{"THREAD FAILED: cleanup outside main thread\n"});
  EXPECT_EQ(thread_self(), 1u);
}

}  // namespace
}  // namespace qorven::test
