// Mutexes and conditions of the fiber scheduler: handles, hand-over order,
// lock cycles, poisoning and every misuse report.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sync.h"
#include "thread_test_support.h"

namespace qorven::test {
namespace {

// Drives the mutex and condition calls from the main fiber and from spawned workers, then compares
// return values and the exact, ordered list of report texts. A spawned worker does not run until
// the main fiber yields, sleeps or blocks, so a thread_yield after the spawns brings the workers
// to their first blocking point. Several cases also read the Mutexes and Conditions tables, where
// an owner is a thread slot: 0 for the main fiber, 1 for the first worker, -1 for nobody. Results
// start at -2, which neither success (0) nor refusal (-1) produces, so an untouched value shows
// that a call did not return.
const char* const StaleMutex = "THREAD FAILED: invalid or stale mutex\n";
const char* const StaleCondition = "THREAD FAILED: invalid or stale condition\n";
const char* const MutexWaitFailed = "THREAD FAILED: mutex wait failed\n";

using SyncLifecycle = FakeHostTest;

// The handles come from a run that has ended, yet the nine reports name the missing application
// and not a stale handle. The check for an active run therefore has to come before the handle
// lookup. Creation fails with 0 and the other calls with -1.
TEST_F(SyncLifecycle, EveryOperationRefusesOutsideARun) {
  ASSERT_EQ(start_scheduler(), 0);
  const tavix_handle mutex = thread_mutex_create();
  const tavix_handle condition = thread_condition_create();
  ASSERT_EQ(thread_cleanup(), 0);
  const std::function<bool()> refused[] = {
      [] { return thread_mutex_create() == 0; },
      [=] { return thread_mutex_destroy(mutex) == -1; },
      [=] { return thread_mutex_lock(mutex) == -1; },
      [=] { return thread_mutex_unlock(mutex) == -1; },
      [] { return thread_condition_create() == 0; },
      [=] { return thread_condition_destroy(condition) == -1; },
      [=] { return thread_condition_wait(condition, mutex) == -1; },
      [=] { return thread_condition_signal(condition) == -1; },
      [=] { return thread_condition_broadcast(condition) == -1; },
  };
  for (const auto& operation : refused) {
    EXPECT_TRUE(operation());
  }
  EXPECT_EQ(FakeHost::reports, Reports(9, "THREAD FAILED: no active application\n"));
}

// The second run creates no objects of its own, so both lookups must fail even though the same
// handles were valid before the cleanup.
TEST_F(SyncLifecycle, HandlesOfAnEarlierRunAreStale) {
  ASSERT_EQ(start_scheduler(), 0);
  const tavix_handle mutex = thread_mutex_create();
  const tavix_handle condition = thread_condition_create();
  ASSERT_EQ(thread_cleanup(), 0);
  ASSERT_EQ(start_scheduler(), 0);
  EXPECT_EQ(thread_mutex_lock(mutex), -1);
  EXPECT_EQ(thread_condition_signal(condition), -1);
  EXPECT_EQ(thread_cleanup(), 0);
  EXPECT_EQ(FakeHost::reports, (Reports{StaleMutex, StaleCondition}));
}

// A handle is a generation shifted left by 6, plus 32 for a condition, plus the slot. Mutexes and
// conditions draw on one generation counter: 1 << 6 is 64, then 2 << 6 | 32 is 160, then
// generation 3 in mutex slot 1 gives 193. The numbers hold in any case order because the fixture
// restores SyncGeneration.
TEST_F(SchedulerTest, FirstHandlesAre64And160) {
  EXPECT_EQ(thread_mutex_create(), 64u);
  EXPECT_EQ(thread_condition_create(), 160u);
  EXPECT_EQ(thread_mutex_create(), 3u << 6 | 1);
}

TEST_F(SchedulerTest, WrongKindDestroyedAndMadeUpHandlesAreRefused) {
  const tavix_handle mutex = thread_mutex_create();
  const tavix_handle condition = thread_condition_create();
  ASSERT_EQ(thread_mutex_destroy(mutex), 0);
  const tavix_handle reused = thread_mutex_create();
  // The new mutex takes the freed slot 0 under generation 3, so its handle is 192 while the old
  // one is 64. Only the generation tells them apart, which is what makes the later calls with the
  // old handle fail.
  ASSERT_EQ(reused & 31, mutex & 31);
  EXPECT_EQ(thread_condition_signal(mutex), -1);
  EXPECT_EQ(thread_condition_broadcast(reused), -1);
  EXPECT_EQ(thread_mutex_lock(condition), -1);
  EXPECT_EQ(thread_mutex_lock(mutex), -1);
  EXPECT_EQ(thread_mutex_unlock(0), -1);
  EXPECT_EQ(thread_mutex_destroy(mutex), -1);
  // Adding 64 raises the generation by one and keeps kind and slot: 160 becomes 224, a handle that
  // was not issued for condition slot 0.
  EXPECT_EQ(thread_condition_destroy(condition + 64), -1);
  EXPECT_EQ(reports(), (Reports{StaleCondition, StaleCondition, StaleMutex, StaleMutex, StaleMutex,
                                StaleMutex, StaleCondition}));
}

// Two separate limits are reached here: first the slots of each table, then the generations that
// both tables share.
TEST_F(SchedulerTest, TablesAndHandleSpaceRunOut) {
  for (uint32_t index = 0; index < kMutexSlotCount; ++index) {
    ASSERT_NE(thread_mutex_create(), 0u);
    ASSERT_NE(thread_condition_create(), 0u);
  }
  EXPECT_EQ(thread_mutex_create(), 0u);
  EXPECT_EQ(thread_condition_create(), 0u);
  // Each table entry holds its full handle, so a slot can be freed by index without keeping the
  // handles from the loop.
  thread_mutex_destroy(Mutexes[3].handle);
  thread_condition_destroy(Conditions[5].handle);
  // SyncGeneration holds the last generation given out, so this leaves exactly one. The mutex
  // takes it in freed slot 3, and the condition is then refused although its slot 5 is free.
  SyncGeneration = kSyncGenerationLimit - 1;
  EXPECT_EQ(thread_mutex_create(), kSyncGenerationLimit << 6 | 3);
  EXPECT_EQ(thread_condition_create(), 0u);
  EXPECT_EQ(reports(), (Reports{"THREAD FAILED: mutex slots exhausted\n",
                                "THREAD FAILED: condition slots exhausted\n",
                                "THREAD FAILED: synchronization handle space exhausted\n"}));
}

// The workers queue up in spawn order while the main fiber holds the mutex. Each unlock then
// passes ownership to the next waiter, so the recorded names must follow the order of the lock
// calls.
TEST_F(SchedulerTest, ReleasedMutexGoesToTheLongestWaiterDirectly) {
  const tavix_handle mutex = thread_mutex_create();
  ASSERT_EQ(thread_mutex_lock(mutex), 0);
  std::vector<std::string> order;
  for (const char* name : {"A", "B", "D"}) {
    spawn([&order, mutex, name] {
      EXPECT_EQ(thread_mutex_lock(mutex), 0);
      order.push_back(name);
      EXPECT_EQ(thread_mutex_unlock(mutex), 0);
      return uint64_t{0};
    });
  }
  thread_yield();
  ASSERT_EQ(thread_mutex_unlock(mutex), 0);
  // Handed over, not freed: the main fiber cannot take it back first.
  EXPECT_EQ(Mutexes[0].owner, 1);
  // The sleep suspends the main fiber long enough for A, B and D to run in turn, each one handing
  // the mutex on.
  thread_sleep(1);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "D"}));
  EXPECT_EQ(Mutexes[0].owner, -1);
  EXPECT_TRUE(reports().empty());
}

// Mutexes do not nest: the refused second lock adds no level, so the single unlock at the end
// succeeds. Unlocking a mutex that nobody holds gets the same report as unlocking one held by
// another fiber.
TEST_F(SchedulerTest, RecursiveLockAndForeignUnlockAreRefused) {
  const tavix_handle mutex = thread_mutex_create();
  EXPECT_EQ(thread_mutex_unlock(mutex), -1);
  ASSERT_EQ(thread_mutex_lock(mutex), 0);
  EXPECT_EQ(thread_mutex_lock(mutex), -1);
  int32_t foreign_unlock = 0;
  spawn([&] {
    foreign_unlock = thread_mutex_unlock(mutex);
    return uint64_t{0};
  });
  thread_yield();
  EXPECT_EQ(foreign_unlock, -1);
  EXPECT_EQ(thread_mutex_unlock(mutex), 0);
  EXPECT_EQ(reports(), (Reports{"THREAD FAILED: mutex unlock by non-owner\n",
                                "THREAD FAILED: recursive mutex lock\n",
                                "THREAD FAILED: mutex unlock by non-owner\n"}));
}

TEST_F(SchedulerTest, ALockClosingACycleIsRefused) {
  const tavix_handle first = thread_mutex_create();
  const tavix_handle second = thread_mutex_create();
  int32_t a_second = -2;
  int32_t b_first = -2;
  // A holds the first and waits for the second; B holds the second.
  const tavix_handle a = spawn([&] {
    thread_mutex_lock(first);
    // The yield lets B take the second mutex before A asks for it. Without it A would get both
    // mutexes and no cycle could form.
    thread_yield();
    a_second = thread_mutex_lock(second);
    thread_mutex_unlock(second);
    thread_mutex_unlock(first);
    return uint64_t{0};
  });
  const tavix_handle b = spawn([&] {
    thread_mutex_lock(second);
    thread_yield();
    // A already waits for the second mutex, which B holds, so waiting here would close the circle.
    // The call returns -1 at once and B keeps the second mutex. Its unlock below hands that mutex
    // to A, whose lock then returns 0.
    b_first = thread_mutex_lock(first);
    thread_mutex_unlock(second);
    return uint64_t{0};
  });
  ASSERT_EQ(thread_join(a, nullptr), 0);
  ASSERT_EQ(thread_join(b, nullptr), 0);
  EXPECT_EQ(a_second, 0);
  EXPECT_EQ(b_first, -1);
  EXPECT_EQ(reports(), Reports{"THREAD FAILED: mutex lock would deadlock\n"});
}

// When the owner ends without unlocking, both queued waiters get -1 instead of the mutex, and
// later locks are refused as well. The owner's own result of 5 still reaches its joiner, and the
// poisoned mutex can still be destroyed because nobody owns it.
TEST_F(SchedulerTest, AnOwnerThatEndsPoisonsTheMutexForGood) {
  const tavix_handle mutex = thread_mutex_create();
  int32_t waits[2] = {-2, -2};
  const tavix_handle owner = spawn([&] {
    thread_mutex_lock(mutex);
    thread_sleep(1);
    return uint64_t{5};
  });
  for (int32_t& wait : waits) {
    spawn([&wait, mutex] {
      wait = thread_mutex_lock(mutex);
      return uint64_t{0};
    });
  }
  uint64_t result = 0;
  ASSERT_EQ(thread_join(owner, &result), 0);
  // Gives both released waiters a turn, so that their results are stored before the checks.
  thread_yield();
  EXPECT_EQ(result, 5u);
  EXPECT_EQ(waits[0], -1);
  EXPECT_EQ(waits[1], -1);
  EXPECT_EQ(Mutexes[0].owner, -1);
  EXPECT_EQ(thread_mutex_lock(mutex), -1);
  EXPECT_EQ(thread_mutex_destroy(mutex), 0);
  EXPECT_EQ(reports(),
            (Reports{"THREAD FAILED: worker exited holding a mutex; mutex poisoned\n",
                     MutexWaitFailed, MutexWaitFailed, "THREAD FAILED: poisoned mutex\n"}));
}

TEST_F(SchedulerTest, DestroyRefusesObjectsInUse) {
  const tavix_handle mutex = thread_mutex_create();
  const tavix_handle condition = thread_condition_create();
  ASSERT_EQ(thread_mutex_lock(mutex), 0);
  EXPECT_EQ(thread_mutex_destroy(mutex), -1);
  ASSERT_EQ(thread_mutex_unlock(mutex), 0);
  spawn([=] {
    thread_mutex_lock(mutex);
    // The wait releases the mutex while the worker sleeps. The mutex is then unlocked but must
    // outlast the wait, since the worker takes it again on waking. That is why destroying it is
    // refused below.
    thread_condition_wait(condition, mutex);
    thread_mutex_unlock(mutex);
    return uint64_t{0};
  });
  thread_yield();
  EXPECT_EQ(thread_mutex_destroy(mutex), -1);
  EXPECT_EQ(thread_condition_destroy(condition), -1);
  thread_condition_signal(condition);
  // The worker has to run once more, to leave the wait and unlock the mutex, before either object
  // can be destroyed.
  thread_yield();
  EXPECT_EQ(thread_condition_destroy(condition), 0);
  EXPECT_EQ(thread_mutex_destroy(mutex), 0);
  EXPECT_EQ(reports(), (Reports{"THREAD FAILED: destroying locked mutex\n",
                                "THREAD FAILED: mutex has condition waiters\n",
                                "THREAD FAILED: destroying condition with waiters\n"}));
}

TEST_F(SchedulerTest, ConditionWaitRefusesBadArguments) {
  const tavix_handle mutex = thread_mutex_create();
  const tavix_handle condition = thread_condition_create();
  EXPECT_EQ(thread_condition_wait(condition, mutex), -1);
  // Swapped arguments give two reports from one call, first for the condition and then for the
  // mutex. Three refused calls therefore leave four reports.
  EXPECT_EQ(thread_condition_wait(mutex, condition), -1);
  EXPECT_EQ(thread_condition_wait(condition, 12345), -1);
  EXPECT_EQ(reports(), (Reports{"THREAD FAILED: condition wait requires owned mutex\n",
                                StaleCondition, StaleMutex, StaleMutex}));
}

TEST_F(SchedulerTest, AllWaitersOfAConditionShareOneMutex) {
  const tavix_handle first = thread_mutex_create();
  const tavix_handle second = thread_mutex_create();
  const tavix_handle condition = thread_condition_create();
  // Builds a worker body that keeps a reference to its result, so the array element passed in must
  // stay alive until the worker has finished.
  auto waiter = [condition](tavix_handle mutex, int32_t& waited) {
    return [condition, mutex, &waited] {
      thread_mutex_lock(mutex);
      waited = thread_condition_wait(condition, mutex);
      thread_mutex_unlock(mutex);
      return uint64_t{0};
    };
  };
  int32_t waited[3] = {-2, -2, -2};
  spawn(waiter(first, waited[0]));
  spawn(waiter(second, waited[1]));
  thread_yield();
  // The second worker is refused because the first one already waits with another mutex. It still
  // owns its own mutex afterwards: the unlock that follows adds no report.
  EXPECT_EQ(waited[1], -1);
  thread_condition_signal(condition);
  thread_yield();
  EXPECT_EQ(waited[0], 0);
  // Once the first waiter has left, another mutex may be used.
  spawn(waiter(second, waited[2]));
  thread_yield();
  thread_condition_signal(condition);
  thread_yield();
  EXPECT_EQ(waited[2], 0);
  EXPECT_EQ(reports(), Reports{"THREAD FAILED: condition waiters use different mutexes\n"});
}

TEST_F(SchedulerTest, SignalWakesTheFirstWaiterAndBroadcastWakesAll) {
  const tavix_handle mutex = thread_mutex_create();
  const tavix_handle condition = thread_condition_create();
  std::vector<int> woke;
  for (int index = 0; index < 3; ++index) {
    spawn([&woke, mutex, condition, index] {
      thread_mutex_lock(mutex);
      EXPECT_EQ(thread_condition_wait(condition, mutex), 0);
      woke.push_back(index);
      // Yields while holding the mutex, so after the broadcast the next woken waiter has to wait
      // for this unlock before its own wait can return.
      thread_yield();
      thread_mutex_unlock(mutex);
      return uint64_t{0};
    });
  }
  thread_yield();
  // Nothing is remembered from a signal without waiters, so order matters.
  ASSERT_EQ(thread_condition_signal(condition), 0);
  thread_sleep(1);
  EXPECT_EQ(woke, std::vector<int>{0});
  ASSERT_EQ(thread_condition_broadcast(condition), 0);
  thread_sleep(1);
  EXPECT_EQ(woke, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Conditions[0].waiters, 0u);
  EXPECT_TRUE(reports().empty());
}

// No other fiber exists that could signal, so the wait returns -1 instead of hanging. The mutex is
// owned by the caller again at that point, as after a successful wait, and must be unlocked.
TEST_F(SchedulerTest, MainWaitWithNothingToWakeItFailsHoldingTheMutex) {
  const tavix_handle mutex = thread_mutex_create();
  const tavix_handle condition = thread_condition_create();
  ASSERT_EQ(thread_mutex_lock(mutex), 0);
  EXPECT_EQ(thread_condition_wait(condition, mutex), -1);
  EXPECT_EQ(Mutexes[0].owner, 0);
  EXPECT_EQ(thread_mutex_unlock(mutex), 0);
  EXPECT_EQ(reports(), (Reports{"THREAD FAILED: no runnable thread\n",
                                "THREAD FAILED: condition wait deadlocked\n"}));
}

// Main work that waits for a second mutex while the main fiber is already
// waiting for a first one must not lose the first wait.
tavix_handle InnerMutex = 0;
// The callback takes no arguments, so the handle reaches it through InnerMutex.
TAVIX_CALL int32_t lock_inner_mutex() {
  EXPECT_EQ(thread_mutex_lock(InnerMutex), 0);
  EXPECT_EQ(thread_mutex_unlock(InnerMutex), 0);
  return 0;
}

// On the fake clock the main fiber starts waiting for the outer mutex at 0 ms. At 1 ms the second
// worker takes the inner mutex and notifies, so the main fiber runs the work and waits inside it
// until 3 ms. It must then go back to the outer wait, which ends at 10 ms.
TEST_F(SchedulerTest, MainWorkWaitingInsideAMutexWaitKeepsTheOuterWait) {
  const tavix_handle outer = thread_mutex_create();
  InnerMutex = thread_mutex_create();
  thread_main_work_configure(lock_inner_mutex);
  spawn([outer] {
    thread_mutex_lock(outer);
    thread_sleep(10);
    thread_mutex_unlock(outer);
    return uint64_t{0};
  });
  spawn([] {
    thread_sleep(1);
    thread_mutex_lock(InnerMutex);
    thread_main_work_notify();
    thread_sleep(2);
    thread_mutex_unlock(InnerMutex);
    return uint64_t{0};
  });
  thread_yield();
  EXPECT_EQ(thread_mutex_lock(outer), 0);
  EXPECT_EQ(FakeHost::now, 10 * kMillisecond);
  EXPECT_EQ(thread_mutex_unlock(outer), 0);
  EXPECT_TRUE(reports().empty());
}

// Keeps the main fiber busy from 1 to 6 ms, so that the owner's end at 2 ms falls inside the work.
TAVIX_CALL int32_t sleep_five_milliseconds() {
  thread_sleep(5);
  return 0;
}

// The poisoning happens while the main fiber sleeps in its work and not in the mutex wait itself.
// The failure must still be there when the work returns, so that the outer lock gives -1 and does
// not wait on.
TEST_F(SchedulerTest, MutexPoisonedWhileMainServedWorkFailsTheMainWait) {
  const tavix_handle mutex = thread_mutex_create();
  thread_main_work_configure(sleep_five_milliseconds);
  spawn([mutex] {
    thread_mutex_lock(mutex);
    thread_sleep(1);
    thread_main_work_notify();
    thread_sleep(1);
    return uint64_t{0};
  });
  thread_yield();
  EXPECT_EQ(thread_mutex_lock(mutex), -1);
  EXPECT_EQ(Mutexes[0].owner, -1);
  EXPECT_EQ(reports(), (Reports{"THREAD FAILED: worker exited holding a mutex; mutex poisoned\n",
                                MutexWaitFailed}));
}

}  // namespace
}  // namespace qorven::test
