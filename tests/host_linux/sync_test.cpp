// Mutexes and conditions: refusals, misuse, and contention under the turn.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host_harness.h"
#include "worker_fixture.h"

using qorven::test::run_in_host;
using qorven::test::Workers;

namespace {

// In both condition_wait calls one handle is live and the other is zero, so the wait has to check
// both of its arguments.
TEST(Sync, NullHandlesAreRefused) {
  run_in_host([](const tavix_api& api) {
    EXPECT_EQ(api.mutex_lock(0), -1);
    EXPECT_EQ(api.mutex_unlock(0), -1);
    EXPECT_EQ(api.mutex_destroy(0), -1);
    EXPECT_EQ(api.condition_signal(0), -1);
    EXPECT_EQ(api.condition_broadcast(0), -1);
    EXPECT_EQ(api.condition_destroy(0), -1);
    tavix_handle mutex = api.mutex_create();
    tavix_handle cond = api.condition_create();
    EXPECT_EQ(api.condition_wait(0, mutex), -1);
    EXPECT_EQ(api.mutex_lock(mutex), 0);
    EXPECT_EQ(api.condition_wait(cond, 0), -1);
    // The unlock succeeds only for the holder, so this also shows that the refused wait did not
    // give the mutex up.
    EXPECT_EQ(api.mutex_unlock(mutex), 0);
    EXPECT_EQ(api.condition_destroy(cond), 0);
    EXPECT_EQ(api.mutex_destroy(mutex), 0);
    return 0;
  });
}

// A refused destroy must leave the object whole: the mutex is locked, unlocked and destroyed
// normally afterwards.
TEST(Sync, DestroyRefusesWhatIsInUseOrGone) {
  run_in_host([](const tavix_api& api) {
    tavix_handle mutex = api.mutex_create();
    EXPECT_NE(mutex, 0u);
    EXPECT_EQ(api.mutex_lock(mutex), 0);
    // Being the holder gives no right to destroy: the mutex must be unlocked first.
    EXPECT_EQ(api.mutex_destroy(mutex), -1);
    EXPECT_EQ(api.mutex_unlock(mutex), 0);
    EXPECT_EQ(api.mutex_lock(mutex), 0);  // still usable
    EXPECT_EQ(api.mutex_unlock(mutex), 0);
    EXPECT_EQ(api.mutex_destroy(mutex), 0);

    tavix_handle cond = api.condition_create();
    EXPECT_NE(cond, 0u);
    EXPECT_EQ(api.condition_destroy(cond), 0);
    EXPECT_EQ(api.condition_destroy(cond), -1);
    // The address of a live local is neither null nor a destroyed handle, so this is refused only
    // if the host knows which handles it issued.
    int never_a_condition = 0;
    EXPECT_EQ(api.condition_destroy(reinterpret_cast<tavix_handle>(&never_a_condition)), -1);
    return 0;
  });
}

// Values the host never issued, destroyed handles (also once their slot is
// reused) and handles of the other kind: every slot refuses them and
// touches nothing.
TEST(Sync, ForeignStaleAndWrongKindHandlesAreRefused) {
  run_in_host([](const tavix_api& api) {
    tavix_handle live_mutex = api.mutex_create();
    tavix_handle live_cond = api.condition_create();
    tavix_handle dead_mutex = api.mutex_create();
    tavix_handle dead_cond = api.condition_create();
    EXPECT_EQ(api.mutex_destroy(dead_mutex), 0);
    EXPECT_EQ(api.condition_destroy(dead_cond), 0);
    // Created straight after the two destroys, so that freed slots can be taken again. The new
    // handles must still differ from the dead ones, or a stale copy would reach the new object.
    tavix_handle reused_mutex = api.mutex_create();
    tavix_handle reused_cond = api.condition_create();
    EXPECT_NE(reused_mutex, dead_mutex);
    EXPECT_NE(reused_cond, dead_cond);
    int local = 0;
    // Adding 256 to a live handle keeps its low eight bits and changes the rest, so a lookup that
    // compared just those bits would accept it.
    const tavix_handle not_mutexes[] = {
        0xdeadbeef, 1,         ~tavix_handle{0}, reinterpret_cast<tavix_handle>(&local),
        dead_mutex, live_cond, live_mutex + 256};
    const tavix_handle not_conditions[] = {
        0xdeadbeef, 1,          ~tavix_handle{0}, reinterpret_cast<tavix_handle>(&local),
        dead_cond,  live_mutex, live_cond + 256};
    // Held through both loops, because condition_wait also refuses a mutex that the caller does
    // not hold. With the lock held, the -1 can only come from the bad handle.
    EXPECT_EQ(api.mutex_lock(live_mutex), 0);
    for (tavix_handle h : not_mutexes) {
      SCOPED_TRACE(h);
      EXPECT_EQ(api.mutex_lock(h), -1);
      EXPECT_EQ(api.mutex_unlock(h), -1);
      EXPECT_EQ(api.mutex_destroy(h), -1);
      EXPECT_EQ(api.condition_wait(live_cond, h), -1);
    }
    for (tavix_handle h : not_conditions) {
      SCOPED_TRACE(h);
      EXPECT_EQ(api.condition_signal(h), -1);
      EXPECT_EQ(api.condition_broadcast(h), -1);
      EXPECT_EQ(api.condition_destroy(h), -1);
      EXPECT_EQ(api.condition_wait(h, live_mutex), -1);
    }
    // Returns 0 only if none of the refused calls released the mutex on the way.
    EXPECT_EQ(api.mutex_unlock(live_mutex), 0);
    // Both pairs must still be destroyable: refusing a dead handle may not have harmed the object
    // that followed it.
    for (tavix_handle m : {live_mutex, reused_mutex})
      EXPECT_EQ(api.mutex_destroy(m), 0);
    for (tavix_handle c : {live_cond, reused_cond})
      EXPECT_EQ(api.condition_destroy(c), 0);
    return 0;
  });
}

// Misuse is refused with -1 and leaves the lock with its holder.
TEST(Sync, MisuseIsRefusedWithoutHarm) {
  run_in_host([](const tavix_api& api) {
    tavix_handle mutex = api.mutex_create();
    tavix_handle cond = api.condition_create();
    EXPECT_EQ(api.mutex_unlock(mutex), -1);  // nobody holds it
    EXPECT_EQ(api.condition_wait(cond, mutex), -1);
    EXPECT_EQ(api.mutex_lock(mutex), 0);
    EXPECT_EQ(api.mutex_lock(mutex), -1);  // relock by the holder
    int32_t foreign_unlock = 0;
    // thread_self gives 1 on this thread just as on the main thread, so the mutex must tell its
    // holder by something finer than that handle. Joining at once makes the plain int safe to read
    // on the next line.
    std::thread([&] { foreign_unlock = api.mutex_unlock(mutex); }).join();
    EXPECT_EQ(foreign_unlock, -1);
    Workers workers(api);
    std::atomic<int32_t> worker_unlock{0};
    // The worker gets to run while the main thread blocks in thread_join, with the main thread
    // still holding the mutex. The refusal must come at once, since a worker that waited here
    // would never let the join finish.
    tavix_handle w = workers.start([&] {
      worker_unlock = api.mutex_unlock(mutex);
      return 0;
    });
    EXPECT_EQ(api.thread_join(w, nullptr), 0);
    EXPECT_EQ(worker_unlock.load(), -1);
    EXPECT_EQ(api.mutex_destroy(mutex), -1);  // still held by this thread
    EXPECT_EQ(api.mutex_unlock(mutex), 0);
    EXPECT_EQ(api.mutex_destroy(mutex), 0);
    EXPECT_EQ(api.condition_destroy(cond), 0);
    return 0;
  });
}

// Each worker takes the mutex while holding the turn, and each gets the
// mutex back from condition_wait while the other holds the turn: without a
// hand-over in the contended lock this stalls on the first exchange.
TEST(Sync, TwoWorkersContendingForOneMutexProgress) {
  run_in_host([](const tavix_api& api) {
    constexpr int kRounds = 200;
    tavix_handle mutex = api.mutex_create();
    tavix_handle cond = api.condition_create();
    // A plain int is enough: the workers touch it with the mutex held, and the main thread reads
    // it after joining both.
    int counter = 0;
    Workers workers(api);
    tavix_handle players[2];
    for (int parity = 0; parity < 2; ++parity) {
      // parity is captured by value because the loop variable is gone by the time the workers run.
      players[parity] = workers.start([&, parity] {
        for (int round = 0; round < kRounds; ++round) {
          EXPECT_EQ(api.mutex_lock(mutex), 0);
          // Player 0 moves on even counts and player 1 on odd ones: 0 to 1, 1 to 2, and so on. The
          // condition is tested again after each wake-up, since waking does not prove that it is
          // this player's move.
          while (counter % 2 != parity)
            EXPECT_EQ(api.condition_wait(cond, mutex), 0);
          ++counter;
          api.condition_broadcast(cond);
          // Yielding before the unlock lets the other worker run into a mutex that is still taken,
          // which is the contended case this test needs.
          EXPECT_EQ(api.thread_yield(), 0);  // with the mutex held
          EXPECT_EQ(api.mutex_unlock(mutex), 0);
        }
        return 0;
      });
    }
    for (tavix_handle p : players)
      EXPECT_EQ(api.thread_join(p, nullptr), 0);
    // Strict alternation with 200 rounds each ends at 400; a lost increment or a skipped move
    // would show here or stall the players.
    EXPECT_EQ(counter, 2 * kRounds);
    api.condition_destroy(cond);
    api.mutex_destroy(mutex);
    return 0;
  });
}

// Once released, the workers run beside the main thread, so the main thread
// and the worker holding the turn meet at the mutex in earnest, sleepers
// included: a torn read-modify-write of
// the counter shows a lock that let both in.
TEST(Sync, MainThreadAndAWorkerExcludeEachOther) {
  run_in_host([](const tavix_api& api) {
    constexpr int kRounds = 20000;
    tavix_handle mutex = api.mutex_create();
    volatile int counter = 0;
    auto add = [&] {
      for (int round = 0; round < kRounds; ++round) {
        EXPECT_EQ(api.mutex_lock(mutex), 0);
        const int seen = counter;
        if (round % 64 == 0)
          std::this_thread::yield();
        counter = seen + 1;
        EXPECT_EQ(api.mutex_unlock(mutex), 0);
      }
    };
    Workers workers(api);
    tavix_handle worker = workers.start([&] {
      add();
      return 0;
    });
    api.runtime_sleep(0);  // releases the workers
    add();
    EXPECT_EQ(api.thread_join(worker, nullptr), 0);
    EXPECT_EQ(counter, 2 * kRounds);
    EXPECT_EQ(api.mutex_destroy(mutex), 0);
    return 0;
  });
}

TEST(Sync, MainThreadWaitReleasesWorkersAndSignalIsNotKept) {
  run_in_host([](const tavix_api& api) {
    tavix_handle mutex = api.mutex_create();
    tavix_handle cond = api.condition_create();
    EXPECT_EQ(api.condition_signal(cond), 0);  // nobody waits: lost
    // Guarded by the mutex, so it need not be atomic.
    bool ready = false;
    Workers workers(api);
    tavix_handle w = workers.start([&] {
      api.mutex_lock(mutex);
      ready = true;
      api.condition_signal(cond);
      api.mutex_unlock(mutex);
      return 0;
    });
    // The worker is still held here, so the main thread takes the free mutex first and finds ready
    // false. Its condition_wait then has to do two things, release the mutex and let the worker
    // run; without either, the worker could never set ready.
    EXPECT_EQ(api.mutex_lock(mutex), 0);
    while (!ready)
      EXPECT_EQ(api.condition_wait(cond, mutex), 0);
    EXPECT_EQ(api.mutex_unlock(mutex), 0);
    EXPECT_EQ(api.thread_join(w, nullptr), 0);
    api.condition_destroy(cond);
    api.mutex_destroy(mutex);
    return 0;
  });
}

TEST(Sync, ConditionWaitedOnIsNotDestroyed) {
  run_in_host([](const tavix_api& api) {
    tavix_handle mutex = api.mutex_create();
    tavix_handle cond = api.condition_create();
    std::atomic<bool> waiting{false};
    bool done = false;
    Workers workers(api);
    tavix_handle w = workers.start([&] {
      api.mutex_lock(mutex);
      waiting = true;
      while (!done)
        api.condition_wait(cond, mutex);
      api.mutex_unlock(mutex);
      return 0;
    });
    qorven::test::sleep_until(api, [&] { return waiting.load(); });
    api.mutex_lock(mutex);  // granted once the worker sleeps in the wait
    EXPECT_EQ(api.condition_destroy(cond), -1);
    done = true;
    EXPECT_EQ(api.condition_broadcast(cond), 0);
    api.mutex_unlock(mutex);
    EXPECT_EQ(api.thread_join(w, nullptr), 0);
    EXPECT_EQ(api.condition_destroy(cond), 0);
    EXPECT_EQ(api.mutex_destroy(mutex), 0);
    return 0;
  });
}

}  // namespace
