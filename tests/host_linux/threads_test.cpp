// Worker threads: handles, the turn, joins, limits, stacks, repeated runs.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <thread>
#include <vector>

#include "host_harness.h"
#include "worker_fixture.h"

using qorven::test::EventLog;
using qorven::test::handle_generation;
using qorven::test::handle_slot;
using qorven::test::run_in_host;
using qorven::test::thread_handle;
using qorven::test::Workers;

namespace {

// What the main thread adds to an event log at a point where no worker may
// have run yet: a worker that ran too early shows before it.
constexpr int kMainMark = 0;

// Request body for a case that looks just at the id and at the count dispatch_poll returns.
TAVIX_CALL int32_t no_work(uint64_t, uint64_t, uint64_t, uint32_t) {
  return 0;
}

// The first thread and request of a process; every other case compares with
// what its own run issued first.
TEST(FreshProcess, FirstWorkerIsSlotTwoGenerationOneAndFirstRequestIdOne) {
  // The literal handles and the id hold only when nothing in this process has started a worker or
  // submitted a request before.
  run_in_host([](const tavix_api& api) {
    Workers workers(api);
    tavix_handle first = workers.start([] { return 0; });
    // A handle is the generation times 64 plus the slot: 1 * 64 + 2 = 66.
    EXPECT_EQ(first, 66u);
    // 2 * 64 + 3 = 131. The generation counts workers across all slots, so slot 3 begins with
    // generation 2 and not 1.
    EXPECT_EQ(workers.start([] { return 0; }), 131u);
    EXPECT_EQ(api.dispatch_submit(no_work, 0, 0, 0, 0), 1u);
    EXPECT_EQ(api.dispatch_poll(), 1);
    EXPECT_EQ(api.thread_join(first, nullptr), 0);
    EXPECT_EQ(api.thread_join(131, nullptr), 0);
    return 0;
  });
}

TEST(Threads, HandlesCarrySlotAndGeneration) {
  run_in_host([](const tavix_api& api) {
    Workers workers(api);
    std::atomic<tavix_handle> seen{0};
    tavix_handle first = workers.start([&] {
      seen = api.thread_self();
      return 0;
    });
    tavix_handle second = workers.start([] { return 0; });
    // Taken from the first handle because earlier tests in the same process may have advanced the
    // counter.
    const uint64_t generation = handle_generation(first);
    EXPECT_EQ(handle_slot(first), 2u);
    EXPECT_GE(generation, 1u);
    EXPECT_EQ(second, thread_handle(3, generation + 1));
    EXPECT_EQ(api.thread_join(first, nullptr), 0);
    EXPECT_EQ(seen.load(), first);
    // Joining the first worker freed slot 2, and the lowest free slot is used again. In a fresh
    // process the three handles would be 66, 131 and 3 * 64 + 2 = 194.
    tavix_handle reused = workers.start([] { return 0; });
    EXPECT_EQ(reused, thread_handle(2, generation + 2));
    // Slot 2 is occupied again, but the old handle carries an older generation, so it must not
    // reach the new worker.
    EXPECT_EQ(api.thread_join(first, nullptr), -1);
    EXPECT_EQ(api.thread_join(second, nullptr), 0);
    EXPECT_EQ(api.thread_join(reused, nullptr), 0);
    return 0;
  });
}

TEST(Threads, SelfIsOneOutsideHostThreads) {
  run_in_host([](const tavix_api& api) {
    EXPECT_EQ(api.thread_self(), 1u);
    tavix_handle foreign = 0;
    // A thread the host did not create gets the same answer as the main thread; workers are told
    // apart by slots from 2 upwards.
    std::thread([&] { foreign = api.thread_self(); }).join();
    EXPECT_EQ(foreign, 1u);
    return 0;
  });
}

TEST(Turn, WorkersWaitUntilTheMainThreadBlocks) {
  run_in_host([](const tavix_api& api) {
    Workers workers(api);
    EventLog log;
    std::atomic<bool> finish{false};
    tavix_handle low = workers.start([&] {
      log.add(2);
      while (!finish) {
      }  // keeps the turn
      return 0;
    });
    tavix_handle high = workers.start([&] {
      log.add(3);
      return 0;
    });
    // Host calls that do not block leave the workers held: the main thread's
    // mark comes first. One sleep releases them; only the lowest gets the
    // turn, and the other runs only once it is joined.
    EXPECT_EQ(api.thread_yield(), 0);
    api.time_delay(0);
    log.add(kMainMark);
    api.runtime_sleep(0);
    qorven::test::sleep_until(api, [&] { return log.size() == 2; });
    log.add(kMainMark);
    finish = true;
    EXPECT_EQ(api.thread_join(low, nullptr), 0);
    EXPECT_EQ(api.thread_join(high, nullptr), 0);
    EXPECT_EQ(log.events(), (std::vector<int>{kMainMark, 2, kMainMark, 3}));
    return 0;
  });
}

TEST(Turn, YieldPassesTheTurnInCyclicSlotOrder) {
  run_in_host([](const tavix_api& api) {
    Workers workers(api);
    EventLog log;
    std::vector<tavix_handle> handles;
    for (int slot = 2; slot <= 4; ++slot) {
      // The labels 2 to 4 match the real slots because the run begins with all worker slots free
      // and they are given out in order.
      handles.push_back(workers.start([&, slot] {
        for (int round = 0; round < 3; ++round) {
          log.add(slot);
          EXPECT_EQ(api.thread_yield(), 0);
        }
        return 0;
      }));
    }
    // None of the three has run before the first join blocks the main thread, so all take part
    // from the first round. Slot 2 logs and yields to 3, 3 to 4, and 4 back to 2, three times
    // over.
    for (tavix_handle h : handles)
      EXPECT_EQ(api.thread_join(h, nullptr), 0);
    EXPECT_EQ(log.events(), (std::vector<int>{2, 3, 4, 2, 3, 4, 2, 3, 4}));
    return 0;
  });
}

TEST(Turn, LoneRunnableWorkerKeepsTheTurnWhenItYields) {
  run_in_host([](const tavix_api& api) {
    Workers workers(api);
    EventLog log;
    tavix_handle mutex = api.mutex_create();
    tavix_handle cond = api.condition_create();
    // Guarded by the mutex.
    bool woken = false;
    // Slot 2 runs first and blocks, so slot 3 is the only runnable worker.
    tavix_handle blocked = workers.start([&] {
      api.mutex_lock(mutex);
      while (!woken)
        api.condition_wait(cond, mutex);
      api.mutex_unlock(mutex);
      log.add(2);
      return 0;
    });
    tavix_handle lone = workers.start([&] {
      for (int i = 0; i < 5; ++i) {
        log.add(3);
        // With slot 2 blocked there is nobody to hand the turn to. The yield must return at once
        // and succeed; one that waited for another worker would stall, as only this worker can
        // wake slot 2.
        EXPECT_EQ(api.thread_yield(), 0);
      }
      api.mutex_lock(mutex);
      // Set after the fifth entry, so slot 2 cannot log its 2 any earlier, however soon it is
      // woken.
      woken = true;
      api.condition_signal(cond);
      api.mutex_unlock(mutex);
      return 0;
    });
    EXPECT_EQ(api.thread_join(lone, nullptr), 0);
    EXPECT_EQ(api.thread_join(blocked, nullptr), 0);
    EXPECT_EQ(log.events(), (std::vector<int>{3, 3, 3, 3, 3, 2}));
    api.condition_destroy(cond);
    api.mutex_destroy(mutex);
    return 0;
  });
}

TEST(Turn, WorkersAreHeldAgainAfterTheLastOneEnds) {
  run_in_host([](const tavix_api& api) {
    Workers workers(api);
    EventLog log;
    tavix_handle first = workers.start([&] {
      log.add(1);
      return 0;
    });
    // When this join returns no worker is left, and the release it caused must end with it.
    EXPECT_EQ(api.thread_join(first, nullptr), 0);
    tavix_handle second = workers.start([&] {
      log.add(2);
      return 0;
    });
    // The second worker exists but may not have started: a release left over from the join above
    // could put 2 before this mark.
    log.add(kMainMark);
    EXPECT_EQ(api.thread_join(second, nullptr), 0);
    EXPECT_EQ(log.events(), (std::vector<int>{1, kMainMark, 2}));
    return 0;
  });
}

// Slot 2 sleeps in condition_wait, so nobody holds the turn when slot 3 is
// created: creating it gives no turn, and it starts only when the main thread
// blocks or when slot 2 comes back, takes the free turn and hands it on.
TEST(Turn, WorkerCreatedWhileNobodyHoldsTheTurnWaitsForAHandOver) {
  struct Case {
    const char* name;
    bool main_thread_blocks;
    std::vector<int> order;
  };
  const Case kCases[] = {
      {"main thread sleeps", true, {kMainMark, 3, 2}},
      {"blocked worker returns", false, {kMainMark, 2, 3}},
  };
  for (const Case& c : kCases) {
    run_in_host([&c](const tavix_api& api) {
      Workers workers(api);
      EventLog log;
      tavix_handle mutex = api.mutex_create();
      tavix_handle cond = api.condition_create();
      std::atomic<bool> waiting{false};
      bool go = false;
      tavix_handle blocked = workers.start([&] {
        api.mutex_lock(mutex);
        waiting = true;
        while (!go)
          api.condition_wait(cond, mutex);
        api.mutex_unlock(mutex);
        log.add(2);
        return 0;
      });
      qorven::test::sleep_until(api, [&] { return waiting.load(); });
      api.mutex_lock(mutex);  // granted once slot 2 sleeps in the wait
      tavix_handle late = workers.start([&] {
        log.add(3);
        return 0;
      });
      api.mutex_unlock(mutex);
      log.add(kMainMark);
      if (c.main_thread_blocks) {
        api.runtime_sleep(0);
        qorven::test::sleep_until(api, [&] { return log.size() == 2; });
      }
      api.mutex_lock(mutex);
      go = true;
      api.condition_signal(cond);
      api.mutex_unlock(mutex);
      while (log.size() < 3)
        std::this_thread::yield();  // no host call that blocks
      EXPECT_EQ(log.events(), c.order) << c.name;
      EXPECT_EQ(api.thread_join(blocked, nullptr), 0);
      EXPECT_EQ(api.thread_join(late, nullptr), 0);
      api.condition_destroy(cond);
      api.mutex_destroy(mutex);
      return 0;
    });
  }
}

// The joining worker holds the turn until it joins; the join must hand it to
// the worker it waits for.
TEST(Threads, WorkerJoiningAWorkerHandsTheTurnOn) {
  run_in_host([](const tavix_api& api) {
    Workers workers(api);
    // Neither 0 nor -1, so a join that never returned a status cannot pass for either outcome.
    std::atomic<int32_t> join_status{-7};
    tavix_handle outer = workers.start([&] {
      tavix_handle inner = workers.start([] { return 42; });
      uint64_t result = 0;
      join_status = api.thread_join(inner, &result);
      // 42 from the inner worker becomes 43 here, so the final check covers the result of both
      // joins.
      return result + 1;
    });
    uint64_t result = 0;
    EXPECT_EQ(api.thread_join(outer, &result), 0);
    EXPECT_EQ(join_status.load(), 0);
    EXPECT_EQ(result, 43u);
    return 0;
  });
}

TEST(Threads, SixtyTwoWorkersAtMostFinishedOnesIncluded) {
  run_in_host([](const tavix_api& api) {
    Workers workers(api);
    std::vector<tavix_handle> handles;
    // Slots 2 to 63 make 62 workers; 0 and 1 are not given to workers.
    for (int i = 0; i < 62; ++i)
      handles.push_back(workers.start([] { return 0; }));
    for (tavix_handle h : handles)
      EXPECT_NE(h, 0u);
    // With all slots taken, creation fails with the null handle and does not wait for a free one.
    EXPECT_EQ(workers.start([] { return 0; }), 0u);
    // handles[10] sits in slot 2 + 10 = 12, which becomes the only free slot, so the next worker
    // must land there.
    EXPECT_EQ(api.thread_join(handles[10], nullptr), 0);
    // Running or finished, the others keep their slots until they are joined.
    tavix_handle again = workers.start([] { return 0; });
    EXPECT_EQ(again & 63, 12u);
    EXPECT_EQ(workers.start([] { return 0; }), 0u);
    // Replaces the joined handle, so that the loop below joins each live worker exactly once.
    handles[10] = again;
    for (tavix_handle h : handles)
      EXPECT_EQ(api.thread_join(h, nullptr), 0);
    return 0;
  });
}

TEST(Threads, JoinRefusals) {
  run_in_host([](const tavix_api& api) {
    Workers workers(api);
    std::atomic<int32_t> own_join{0};
    tavix_handle worker = workers.start([&] {
      // A worker waiting for its own end would never finish, so this must be refused without
      // blocking.
      own_join = api.thread_join(api.thread_self(), nullptr);
      return 0;
    });
    EXPECT_EQ(api.thread_join(0, nullptr), -1);
    // 1 is what thread_self gives on the main thread; it names no worker that could be joined.
    EXPECT_EQ(api.thread_join(1, nullptr), -1);
    // 12345 is 192 * 64 + 57, a well-formed handle for slot 57, which holds no worker in this run.
    EXPECT_EQ(api.thread_join(12345, nullptr), -1);
    EXPECT_EQ(api.thread_join(worker, nullptr), 0);
    EXPECT_EQ(own_join.load(), -1);
    // The successful join used the handle up, so joining is not repeatable even for a worker that
    // ended normally.
    EXPECT_EQ(api.thread_join(worker, nullptr), -1);
    // Without an entry function no worker is created, and the null handle reports it.
    EXPECT_EQ(api.thread_create(nullptr, nullptr, 0), 0u);
    return 0;
  });
}

TEST(Threads, SecondJoinerIsRefusedAtOnce) {
  run_in_host([](const tavix_api& api) {
    Workers workers(api);
    tavix_handle mutex = api.mutex_create();
    tavix_handle cond = api.condition_create();
    bool release = false;
    // Starts at 1, which is neither success nor refusal, so a join that was never tried shows.
    std::atomic<int32_t> second_join{1};
    tavix_handle target = workers.start([&] {
      api.mutex_lock(mutex);
      while (!release)
        api.condition_wait(cond, mutex);
      api.mutex_unlock(mutex);
      return 0;
    });
    // Runs only once the main thread's join below has claimed the target.
    tavix_handle second = workers.start([&] {
      // The refusal has to be immediate: the target ends only after release is set below, so a
      // second joiner that waited would stall itself, the target and the main thread.
      second_join = api.thread_join(target, nullptr);
      api.mutex_lock(mutex);
      release = true;
      api.condition_signal(cond);
      api.mutex_unlock(mutex);
      return 0;
    });
    // This join claims the target and lets the workers run. The target waits on the condition
    // first, then the second worker gets the turn and tries its own join.
    EXPECT_EQ(api.thread_join(target, nullptr), 0);
    EXPECT_EQ(second_join.load(), -1);
    EXPECT_EQ(api.thread_join(second, nullptr), 0);
    api.condition_destroy(cond);
    api.mutex_destroy(mutex);
    return 0;
  });
}

TEST(Threads, JoinHandsOverTheEntryResult) {
  run_in_host([](const tavix_api& api) {
    Workers workers(api);
    const uint32_t kStackSizes[] = {0, 1, 1u << 20};
    for (uint32_t stack : kStackSizes) {
      // The size is part of the result, so each round expects another value: 0xC0FFEE00,
      // 0xC0FFEE01 and 0xC10FEE00. Even a request for one byte must give a worker that runs.
      tavix_handle h = workers.start([stack] { return 0xC0FFEE00ull + stack; }, stack);
      EXPECT_NE(h, 0u) << stack;
      uint64_t result = 0;
      EXPECT_EQ(api.thread_join(h, &result), 0);
      EXPECT_EQ(result, 0xC0FFEE00ull + stack);
    }
    // A null result pointer discards the value; the join still succeeds.
    EXPECT_EQ(api.thread_join(workers.start([] { return 5; }), nullptr), 0);
    return 0;
  });
}

// Larger than the default, so that an ignored size shows.
TEST(Threads, StackSizeAboveTheDefaultIsGiven) {
  run_in_host([](const tavix_api& api) {
    // 64 MiB, or 67108864 bytes.
    constexpr uint32_t kStack = 64u << 20;
    Workers workers(api);
    tavix_handle h = workers.start(
        [] {
          pthread_attr_t attributes;
          size_t size = 0;
          // The worker measures its own stack. If the attributes cannot be read, size stays 0 and
          // the check after the join fails; they are destroyed only after a successful read.
          if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            pthread_attr_getstacksize(&attributes, &size);
            pthread_attr_destroy(&attributes);
          }
          return static_cast<uint64_t>(size);
        },
        kStack);
    uint64_t size = 0;
    EXPECT_EQ(api.thread_join(h, &size), 0);
    // At least, not exactly: the system may give more than was asked for.
    EXPECT_GE(size, kStack);
    return 0;
  });
}

TEST(Threads, SecondRunStartsWithWorkersAllowed) {
  // Lives outside the runs so that the second can compare its handle with the first; 0 is never a
  // worker's handle and marks the first run.
  tavix_handle previous = 0;
  for (int run = 0; run < 2; ++run) {
    int32_t code = run_in_host([&previous](const tavix_api& api) {
      Workers workers(api);
      std::atomic<bool> ran{false};
      tavix_handle h = workers.start([&] {
        ran = true;
        return 0;
      });
      // Generations go on from one run to the next.
      EXPECT_EQ(handle_slot(h), 2u);
      if (previous != 0) {
        // Each run starts one worker, so the step is exactly one. If the first run issued 66, the
        // second issues 2 * 64 + 2 = 130, with the same slot and the next generation.
        EXPECT_EQ(handle_generation(h), handle_generation(previous) + 1);
      }
      previous = h;
      EXPECT_EQ(api.thread_join(h, nullptr), 0);
      EXPECT_TRUE(ran);
      return 7;
    });
    // The value returned by the main function comes back as the run's code, which shows that each
    // run also ended normally.
    EXPECT_EQ(code, 7);
  }
}

}  // namespace
