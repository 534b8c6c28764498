// The end of a run: workers are woken and joined within one deadline, and
// queued requests are dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "dummy_drivers.h"
#include "host_harness.h"
#include "worker_fixture.h"

using qorven::test::run_in_host;
using qorven::test::Workers;

namespace {

// Only an upper limit for the elapsed time; the tests do not pin down the deadline itself.
constexpr auto kGenerousShutdownBound = std::chrono::seconds(20);

TAVIX_CALL int32_t no_work(uint64_t, uint64_t, uint64_t, uint32_t) {
  return 0;
}

// The shutdown's line for a worker it gave up on; `how` is "status=110" or
// "join-in-progress".
std::string timeout_line(tavix_handle handle, const char* how) {
  return "TAVIX Linux runtime worker shutdown timeout: handle=" + std::to_string(handle) +
         " slot=" + std::to_string(qorven::test::handle_slot(handle)) + " " + how + "\n";
}

// Workers outlive the entry, so what they use lives in the test, not in the body.
TEST(Shutdown, BlockedAndWaitingWorkersEndTheRunNormally) {
  std::optional<Workers> workers;
  const tavix_api* table = nullptr;
  tavix_handle mutex = 0;
  tavix_handle cond = 0;
  std::atomic<bool> waiting{false};
  std::atomic<int> yielding{0};
  std::atomic<int32_t> wait_result{0};
  std::atomic<int32_t> yield_results[2] = {0, 0};
  testing::internal::CaptureStderr();
  int32_t code = run_in_host([&](const tavix_api& api) {
    table = &api;
    workers.emplace(api);
    mutex = api.mutex_create();
    cond = api.condition_create();
    workers->start([&] {
      api.mutex_lock(mutex);
      waiting = true;
      int32_t r;
      while ((r = api.condition_wait(cond, mutex)) == 0) {
      }
      wait_result = r;
      api.mutex_unlock(mutex);
      return 0;
    });
    for (auto& result : yield_results) {
      workers->start([&] {
        ++yielding;
        int32_t r;
        while ((r = api.thread_yield()) == 0) {
        }
        result = r;
        return 0;
      });
    }
    qorven::test::sleep_until(api, [&] { return waiting && yielding == 2; });
    return 7;
  });
  EXPECT_EQ(code, 7);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(wait_result.load(), -1);
  for (auto& result : yield_results)
    EXPECT_EQ(result.load(), -1);
  EXPECT_EQ(table->condition_destroy(cond), 0);
  EXPECT_EQ(table->mutex_destroy(mutex), 0);
  // A failed shutdown leaves the multimedia layer up for the workers.
  tavix_linux_multimedia_cleanup();
}

TEST(Shutdown, WorkerThatNeverHadATurnNeverRuns) {
  std::atomic<bool> ran{false};
  std::optional<Workers> workers;
  int32_t code = run_in_host([&](const tavix_api& api) {
    workers.emplace(api);
    // The body returns straight after the start, with no host call that waits or yields, so the
    // worker gets no turn.
    EXPECT_NE(workers->start([&] {
      ran = true;
      return 0;
    }),
              0u);
    return 3;
  });
  EXPECT_EQ(code, 3);
  EXPECT_FALSE(ran);
}

TEST(Shutdown, QueuedRequestsAreDroppedAndIdsGoOn) {
  std::atomic<bool> ran{false};
  uint64_t left = 0;
  run_in_host([&](const tavix_api& api) {
    qorven::test::Requests requests(api);
    left = requests.submit([&] {
      ran = true;
      return 0;
    });
    return 0;
  });
  EXPECT_FALSE(ran);
  run_in_host([&](const tavix_api& api) {
    EXPECT_EQ(api.dispatch_wait(left, 0, nullptr), -1);
    EXPECT_EQ(api.dispatch_submit(no_work, 0, 0, 0, 0), left + 1);
    EXPECT_EQ(api.dispatch_poll(), 1);
    return 0;
  });
}

// A worker that makes no host calls while it spins, so a shutdown cannot wake it. Only the test
// can end it, through `stop`.
struct Spinner {
  std::atomic<bool> started{false};
  std::atomic<bool> stop{false};
  uint64_t spin() {
    started = true;
    while (!stop) {
    }
    return 0;
  }
};

TEST(Shutdown, SpinningWorkerFailsTheRunAfterTheDeadline) {
  Spinner spinner;
  testing::internal::CaptureStderr();
  auto start = std::chrono::steady_clock::now();
  std::optional<Workers> workers;
  const tavix_api* table = nullptr;
  tavix_handle spinning = 0;
  int32_t code = run_in_host([&](const tavix_api& api) {
    table = &api;
    workers.emplace(api);
    spinning = workers->start([&] { return spinner.spin(); });
    EXPECT_EQ(qorven::test::handle_slot(spinning), 2u);
    qorven::test::sleep_until(api, [&] { return spinner.started.load(); });
    return 0;
  });
  auto elapsed = std::chrono::steady_clock::now() - start;
  spinner.stop = true;
  EXPECT_EQ(code, 1);
  EXPECT_LT(elapsed, kGenerousShutdownBound);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), timeout_line(spinning, "status=110"));
  // The failed join left the worker joinable; the table stays valid until the next run.
  EXPECT_EQ(table->thread_join(spinning, nullptr), 0);
}

// Workers may still run after a failed shutdown, and their requests with
// them: the queue stays as it was.
TEST(Shutdown, FailedShutdownKeepsQueuedRequests) {
  Spinner spinner;
  std::atomic<bool> ran{false};
  uint64_t queued = 0;
  tavix_handle spinning = 0;
  std::optional<Workers> workers;
  std::optional<qorven::test::Requests> requests;
  const tavix_api* table = nullptr;
  testing::internal::CaptureStderr();
  int32_t code = run_in_host([&](const tavix_api& api) {
    table = &api;
    workers.emplace(api);
    requests.emplace(api);
    spinning = workers->start([&] { return spinner.spin(); });
    qorven::test::sleep_until(api, [&] { return spinner.started.load(); });
    queued = requests->submit([&] {
      ran = true;
      return 4;
    });
    EXPECT_NE(spinning, 0u);
    return 0;
  });
  std::string messages = testing::internal::GetCapturedStderr();
  spinner.stop = true;
  EXPECT_EQ(code, 1);
  EXPECT_EQ(messages, timeout_line(spinning, "status=110"));
  EXPECT_FALSE(ran);
  EXPECT_EQ(table->dispatch_wait(queued, 0, nullptr), 0);
  EXPECT_EQ(table->dispatch_poll(), 1);
  int32_t result = 0;
  EXPECT_EQ(table->dispatch_wait(queued, 0, &result), 1);
  EXPECT_EQ(result, 4);
  EXPECT_EQ(table->thread_join(spinning, nullptr), 0);
}

// A thread the host did not start joins the spinner, so the shutdown may
// not join it itself and can only wait for that join.
TEST(Shutdown, JoinInProgressThatNeverEndsFailsTheRun) {
  Spinner spinner;
  std::thread joiner;
  std::optional<Workers> workers;
  tavix_handle spinning = 0;
  testing::internal::CaptureStderr();
  int32_t code = run_in_host([&](const tavix_api& api) {
    workers.emplace(api);
    const tavix_handle h = spinning = workers->start([&] { return spinner.spin(); });
    // The handle is captured by value, so the new thread does not read `spinning`, which belongs
    // to the test. Its join returns 0 once the spinner ends.
    joiner = std::thread([&api, h] { EXPECT_EQ(api.thread_join(h, nullptr), 0); });
    while (!spinner.started)
      std::this_thread::yield();
    return 0;
  });
  // The order matters: the joiner waits for the worker, so joining it before the spinner is told
  // to stop would hang. The std::thread must also be joined before it is destroyed, or the process
  // terminates.
  spinner.stop = true;
  joiner.join();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), timeout_line(spinning, "join-in-progress"));
}

}  // namespace

namespace {

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A worker the shutdown cannot stop makes it wait out its deadline; the
// wait blocks. `block` runs on the worker and does not return while the run
// lasts (the main thread holds `mutex` and serves no request); `release`,
// after the run, lets it end.
struct StuckCase {
  const char* name;
  void (*block)(const tavix_api& api, tavix_handle mutex, qorven::test::Requests& requests);
  void (*release)(const tavix_api& api, tavix_handle mutex);
};

const StuckCase kStuckCases[] = {
    {"mutexLock",
     [](const tavix_api& api, tavix_handle mutex, qorven::test::Requests&) {
       if (api.mutex_lock(mutex) == 0)
         api.mutex_unlock(mutex);
     },
     [](const tavix_api& api, tavix_handle mutex) { EXPECT_EQ(api.mutex_unlock(mutex), 0); }},
    {"dispatchWait",
     [](const tavix_api& api, tavix_handle, qorven::test::Requests& requests) {
       const uint64_t id = requests.submit([] { return 0; });
       api.dispatch_wait(id, 60000, nullptr);
     },
     [](const tavix_api& api, tavix_handle mutex) {
       EXPECT_EQ(api.dispatch_poll(), 1);
       EXPECT_EQ(api.mutex_unlock(mutex), 0);
     }},
};

void PrintTo(const StuckCase& stuck, std::ostream* out) {
  *out << stuck.name;
}

class StuckWorker : public ::testing::TestWithParam<StuckCase> {};

TEST_P(StuckWorker, ShutdownWaitsOutItsDeadlineWithoutSpinning) {
  qorven::test::DummyDrivers drivers;
  std::optional<Workers> workers;
  std::optional<qorven::test::Requests> requests;
  std::atomic<bool> blocking{false};
  const tavix_api* table = nullptr;
  tavix_handle mutex = 0;
  tavix_handle stuck = 0;
  double cpu_at_return = 0;
  testing::internal::CaptureStderr();
  const int32_t code = run_in_host([&](const tavix_api& api) {
    table = &api;
    workers.emplace(api);
    requests.emplace(api);
    mutex = api.mutex_create();
    api.mutex_lock(mutex);
    stuck = workers->start([&] {
      blocking = true;
      GetParam().block(api, mutex, *requests);
      return uint64_t{0};
    });
    // Joining a worker lets the other one run without the main thread
    // serving requests, as its sleep would.
    const tavix_handle waiter = workers->start([&] {
      while (!blocking)
        api.thread_yield();
      return uint64_t{0};
    });
    EXPECT_EQ(api.thread_join(waiter, nullptr), 0);
    cpu_at_return = process_cpu_seconds();
    return 0;
  });
  const double shutdown_cpu = process_cpu_seconds() - cpu_at_return;
  EXPECT_EQ(code, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), timeout_line(stuck, "status=110"));
  // A spinning wait would use most of the two seconds.
  EXPECT_LT(shutdown_cpu, 1.0);
  // The table stays valid until the next run: the worker ends, and is joined.
  GetParam().release(*table, mutex);
  EXPECT_EQ(table->thread_join(stuck, nullptr), 0);
  EXPECT_EQ(table->mutex_destroy(mutex), 0);
  // A failed shutdown leaves the multimedia layer up for the workers.
  tavix_linux_multimedia_cleanup();
}

INSTANTIATE_TEST_SUITE_P(Cases, StuckWorker, ::testing::ValuesIn(kStuckCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
