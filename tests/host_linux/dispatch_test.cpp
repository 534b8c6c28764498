// Main-thread dispatch: ids, the limit, order, collection, and who runs it.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "host_harness.h"
#include "worker_fixture.h"

using qorven::test::EventLog;
using qorven::test::Requests;
using qorven::test::run_in_host;
using qorven::test::Workers;

namespace {

// These tests cover the queue that carries work to the main thread. A submission returns an id, or
// 0 when it is refused; a poll runs what is queued and returns how many requests it ran, or -1 on
// a worker; a wait returns 1 when it collects a result, 0 when the request is not done in time and
// -1 for an id it cannot find. A finished request keeps its place until a wait collects it.
// Requests that only need a checkable result use this function, the sum of its arguments, while
// the others submit lambdas through Requests.
TAVIX_CALL int32_t echo_arguments(uint64_t a, uint64_t b, uint64_t data, uint32_t size) {
  return static_cast<int32_t>(a + b + data + size);
}

TEST(Dispatch, SubmitRefusesBadArguments) {
  run_in_host([](const tavix_api& api) {
    EXPECT_EQ(api.dispatch_submit(nullptr, 0, 0, 0, 0), 0u);
    // Data and size have to agree: an address without a size is refused, and so is a size without
    // an address.
    EXPECT_EQ(api.dispatch_submit(echo_arguments, 0, 0, 0x1000, 0), 0u);
    EXPECT_EQ(api.dispatch_submit(echo_arguments, 0, 0, 0, 8), 0u);
    uint64_t id = api.dispatch_submit(echo_arguments, 1, 2, 300, 4000);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(api.dispatch_poll(), 1);
    int32_t result = 0;
    EXPECT_EQ(api.dispatch_wait(id, 0, &result), 1);
    // 1 + 2 + 300 + 4000: a dropped argument would show in the sum.
    EXPECT_EQ(result, 4303);
    return 0;
  });
}

// Ids go on from wherever earlier runs of the process left them.
TEST(Dispatch, IdsCountOnByOneAndThirtyTwoAreTheLimit) {
  run_in_host([](const tavix_api& api) {
    const uint64_t first = api.dispatch_submit(echo_arguments, 0, 0, 0, 0);
    EXPECT_NE(first, 0u);
    for (uint64_t k = 1; k < 32; ++k) {
      EXPECT_EQ(api.dispatch_submit(echo_arguments, k, 0, 0, 0), first + k);
    }
    EXPECT_EQ(api.dispatch_submit(echo_arguments, 0, 0, 0, 0), 0u);  // spends id first + 32
    EXPECT_EQ(api.dispatch_poll(), 32);
    EXPECT_EQ(api.dispatch_submit(echo_arguments, 0, 0, 0, 0), 0u);  // done is not collected
    int32_t result = 0;
    // Collecting one finished request frees one of the 32 places, which lets the next submission
    // through.
    EXPECT_EQ(api.dispatch_wait(first + 5, 0, &result), 1);
    EXPECT_EQ(result, 5);
    // Ids first to first + 31 were accepted and the two refused submissions spent first + 32 and
    // first + 33, so the next one is first + 34.
    EXPECT_EQ(api.dispatch_submit(echo_arguments, 0, 0, 0, 0), first + 34);
    return 0;
  });
}

TEST(Dispatch, OnePollRunsNewestFirst) {
  run_in_host([](const tavix_api& api) {
    Requests requests(api);
    EventLog log;
    auto record = [&](int name) {
      // The name is captured by value because the request runs in the poll, after record has
      // returned.
      return requests.submit([&log, name] {
        log.add(name);
        return name;
      });
    };
    uint64_t a = record('A');
    uint64_t b = record('B');
    uint64_t d = record('D');
    EXPECT_EQ(api.dispatch_poll(), 3);
    EXPECT_EQ(log.events(), (std::vector<int>{'D', 'B', 'A'}));
    // Nothing is left to run, yet the three requests can still be collected below.
    EXPECT_EQ(api.dispatch_poll(), 0);
    for (uint64_t id : {a, b, d})
      EXPECT_EQ(api.dispatch_wait(id, 0, nullptr), 1);
    return 0;
  });
}

TEST(Dispatch, WaitWithoutTimeoutTestsAndCollectsOnce) {
  run_in_host([](const tavix_api& api) {
    uint64_t id = api.dispatch_submit(echo_arguments, 40, 2, 0, 0);
    // The request returns 42, so a remaining -5 proves that a wait which did not collect left the
    // result alone.
    int32_t result = -5;
    EXPECT_EQ(api.dispatch_wait(id, 0, &result), 0);  // a pure test, even on the main thread
    EXPECT_EQ(result, -5);
    EXPECT_EQ(api.dispatch_poll(), 1);
    EXPECT_EQ(api.dispatch_wait(id, 0, &result), 1);
    EXPECT_EQ(result, 42);
    // The first successful wait gave the id up, so a second one no longer finds it.
    EXPECT_EQ(api.dispatch_wait(id, 0, &result), -1);
    EXPECT_EQ(api.dispatch_wait(0, 0, nullptr), -1);
    EXPECT_EQ(api.dispatch_wait(999, 10, nullptr), -1);
    return 0;
  });
}

// A running request is not done: a test of its id from inside its own work
// finds it neither missing nor collectable.
TEST(Dispatch, WaitOnARunningRequestReportsNotDone) {
  run_in_host([](const tavix_api& api) {
    Requests requests(api);
    std::atomic<uint64_t> own_id{0};
    std::atomic<int32_t> waited{-7};
    int32_t seen = -5;
    // The request runs only in the poll below, after the assignment, so it reads its real id and
    // not the initial 0.
    own_id = requests.submit([&] {
      waited = api.dispatch_wait(own_id, 0, &seen);
      return 11;
    });
    EXPECT_EQ(api.dispatch_poll(), 1);
    EXPECT_EQ(waited.load(), 0);
    EXPECT_EQ(seen, -5);
    EXPECT_EQ(api.dispatch_wait(own_id, 0, &seen), 1);
    EXPECT_EQ(seen, 11);
    return 0;
  });
}

TEST(Dispatch, RequestsSubmittedWhilePollingRunInTheSamePoll) {
  run_in_host([](const tavix_api& api) {
    Requests requests(api);
    EventLog log;
    requests.submit([&] {
      log.add(1);
      requests.submit([&] {
        log.add(3);
        return 0;
      });
      EXPECT_EQ(api.dispatch_poll(), 1);  // nested: never runs itself again
      return 0;
    });
    // The outer poll counts one request, the outer one: the nested poll has already run and
    // counted the inner one.
    EXPECT_EQ(api.dispatch_poll(), 1);
    EXPECT_EQ(log.events(), (std::vector<int>{1, 3}));
    return 0;
  });
}

TEST(Dispatch, MainThreadWaitRunsItsOwnRequest) {
  run_in_host([](const tavix_api& api) {
    uint64_t id = api.dispatch_submit(echo_arguments, 7, 0, 0, 0);
    int32_t result = 0;
    // Nobody polls here, so the wait itself has to run the request. With a timeout of 0 it would
    // only test.
    EXPECT_EQ(api.dispatch_wait(id, 10000, &result), 1);
    EXPECT_EQ(result, 7);
    return 0;
  });
}

TEST(Dispatch, WorkerRequestRunsWhileMainSleeps) {
  run_in_host([](const tavix_api& api) {
    Workers workers(api);
    Requests requests(api);
    // This starts at 0 because the main thread sleeps until it changes.
    std::atomic<int32_t> waited{0};
    std::atomic<int32_t> result{0};
    std::atomic<tavix_handle> ran_on{0};
    tavix_handle w = workers.start([&] {
      EXPECT_EQ(api.dispatch_poll(), -1);
      uint64_t id = requests.submit([&] {
        ran_on = api.thread_self();
        return 99;
      });
      int32_t value = 0;
      waited = api.dispatch_wait(id, 60000, &value);
      result = value;
      return 0;
    });
    // The main thread never polls in this test; its sleep is what serves the worker's request.
    qorven::test::sleep_until(api, [&] { return waited.load() != 0; });
    EXPECT_EQ(waited.load(), 1);
    EXPECT_EQ(result.load(), 99);
    // Handle 1 is the main thread, so the request did not run on the worker that submitted it.
    EXPECT_EQ(ran_on.load(), 1u);
    EXPECT_EQ(api.thread_join(w, nullptr), 0);
    return 0;
  });
}

// The waiting worker in slot 2 holds the turn until it waits; the other
// worker can only finish if the wait hands the turn on.
TEST(Dispatch, WorkerWaitingForARequestHoldsNoTurn) {
  run_in_host([](const tavix_api& api) {
    Workers workers(api);
    // dispatch_wait returns 1, 0 or -1, so -7 means that the wait has not returned yet.
    std::atomic<int32_t> waited{-7};
    tavix_handle waiter = workers.start([&] {
      uint64_t id = api.dispatch_submit(echo_arguments, 3, 0, 0, 0);
      int32_t value = 0;
      waited = api.dispatch_wait(id, 30000, &value);
      return static_cast<uint64_t>(value);
    });
    tavix_handle other = workers.start([] { return 0; });
    EXPECT_EQ(api.thread_join(other, nullptr), 0);  // a join serves no requests
    EXPECT_EQ(waited.load(), -7);
    // This runs the request the waiter is blocked on; its result, 3, comes back as the waiter's
    // thread result.
    EXPECT_EQ(api.dispatch_poll(), 1);
    uint64_t result = 0;
    EXPECT_EQ(api.thread_join(waiter, &result), 0);
    EXPECT_EQ(waited.load(), 1);
    EXPECT_EQ(result, 3u);
    return 0;
  });
}

TEST(Dispatch, WorkerWaitEndsWithItsTimeoutWhenNobodyServes) {
  run_in_host([](const tavix_api& api) {
    Workers workers(api);
    std::atomic<int32_t> waited{-7};
    tavix_handle w = workers.start([&] {
      uint64_t id = api.dispatch_submit(echo_arguments, 0, 0, 0, 0);
      waited = api.dispatch_wait(id, 30, nullptr);
      return 0;
    });
    EXPECT_EQ(api.thread_join(w, nullptr), 0);  // a join serves no requests
    // The request was never run, so the wait ends with 0 after its timeout.
    EXPECT_EQ(waited.load(), 0);
    return 0;
  });
}

// The main thread blocked in condition_wait runs the request, then returns
// 0 though nobody signalled; every other condition waiter also wakes.
TEST(Dispatch, SubmissionWakesEveryConditionWaiter) {
  run_in_host([](const tavix_api& api) {
    Workers workers(api);
    Requests requests(api);
    // The main thread and the sleeper use separate mutexes and conditions, so a wake-up on one
    // pair cannot explain the return from the other.
    tavix_handle main_mutex = api.mutex_create();
    tavix_handle main_cond = api.condition_create();
    tavix_handle worker_mutex = api.mutex_create();
    tavix_handle worker_cond = api.condition_create();
    std::atomic<bool> sleeper_waiting{false};
    std::atomic<int32_t> sleeper_result{-7};
    std::atomic<int32_t> request_result{0};
    tavix_handle sleeper = workers.start([&] {
      api.mutex_lock(worker_mutex);
      // The flag is set with the mutex held, before the wait begins. The flag alone would not
      // prove that the sleeper waits, so the submitter also takes the mutex, which it can only get
      // once condition_wait has released it.
      sleeper_waiting = true;
      sleeper_result = api.condition_wait(worker_cond, worker_mutex);
      api.mutex_unlock(worker_mutex);
      return 0;
    });
    tavix_handle submitter = workers.start([&] {
      while (!sleeper_waiting)
        api.thread_yield();
      api.mutex_lock(worker_mutex);  // granted once the sleeper waits
      api.mutex_unlock(worker_mutex);
      uint64_t id = requests.submit([] { return 5; });
      int32_t value = 0;
      EXPECT_EQ(api.dispatch_wait(id, 60000, &value), 1);
      request_result = value;
      return 0;
    });
    EXPECT_EQ(api.mutex_lock(main_mutex), 0);
    // There is no loop around this wait, because returning without a signal is the behaviour under
    // test.
    EXPECT_EQ(api.condition_wait(main_cond, main_mutex), 0);
    EXPECT_EQ(api.mutex_unlock(main_mutex), 0);
    // Both workers are joined before the conditions and mutexes are destroyed, so no thread still
    // uses them.
    EXPECT_EQ(api.thread_join(submitter, nullptr), 0);
    EXPECT_EQ(api.thread_join(sleeper, nullptr), 0);
    EXPECT_EQ(request_result.load(), 5);
    EXPECT_EQ(sleeper_result.load(), 0);
    for (tavix_handle c : {main_cond, worker_cond})
      api.condition_destroy(c);
    for (tavix_handle m : {main_mutex, worker_mutex})
      api.mutex_destroy(m);
    return 0;
  });
}

}  // namespace
