// TavixRun while a run is in progress: from its own entry, from one of its
// workers or from another thread. It is refused at once and the run goes on.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "host_harness.h"
#include "worker_fixture.h"

using qorven::test::run_in_host;
using qorven::test::Workers;

namespace {

std::atomic<bool> InnerEntered{false};

TAVIX_CALL int32_t inner_entry(const tavix_api*) {
  InnerEntered = true;
  return 0;
}

int32_t run_again() {
  tavix_descriptor d = tavix_startup_descriptor(SERVICES_STARTUP);
  return TavixRun(inner_entry, &d);
}

struct Caller {
  const char* name;
  // Calls run_again from somewhere inside the run and returns its result.
  int32_t (*call)(const tavix_api& api, Workers& workers);
};

const Caller kCallers[] = {
    {"entry", [](const tavix_api&, Workers&) { return run_again(); }},
    {"worker",
     [](const tavix_api& api, Workers& workers) {
       tavix_handle w = workers.start([] { return static_cast<uint64_t>(run_again()); });
       uint64_t result = 0;
       EXPECT_EQ(api.thread_join(w, &result), 0);
       return static_cast<int32_t>(result);
     }},
    {"otherThread",
     [](const tavix_api&, Workers&) {
       int32_t result = 0;
       std::thread([&] { result = run_again(); }).join();
       return result;
     }},
};

void PrintTo(const Caller& c, std::ostream* os) {
  *os << c.name;
}

class RunInProgress : public ::testing::TestWithParam<Caller> {};

// A worker parked in condition_wait and the table show that nothing of the
// running run was reaped or cleared.
TEST_P(RunInProgress, AnotherRunIsRefusedAndChangesNothing) {
  InnerEntered = false;
  int32_t outer = run_in_host([](const tavix_api& api) {
    tavix_handle mutex = api.mutex_create();
    tavix_handle cond = api.condition_create();
    bool release = false;
    std::atomic<bool> parked{false};
    Workers workers(api);
    tavix_handle parked_worker = workers.start([&] {
      api.mutex_lock(mutex);
      parked = true;
      while (!release)
        EXPECT_EQ(api.condition_wait(cond, mutex), 0);
      api.mutex_unlock(mutex);
      return uint64_t{9};
    });
    qorven::test::sleep_until(api, [&] { return parked.load(); });
    EXPECT_EQ(GetParam().call(api, workers), 1);
    EXPECT_FALSE(InnerEntered.load());
    EXPECT_EQ(api.size, uint64_t{TAVIX_API_SIZE});
    EXPECT_NE(api.thread_create, nullptr);
    api.mutex_lock(mutex);
    release = true;
    api.condition_broadcast(cond);
    api.mutex_unlock(mutex);
    uint64_t result = 0;
    EXPECT_EQ(api.thread_join(parked_worker, &result), 0);
    EXPECT_EQ(result, 9u);
    EXPECT_EQ(api.condition_destroy(cond), 0);
    EXPECT_EQ(api.mutex_destroy(mutex), 0);
    return 5;
  });
  EXPECT_EQ(outer, 5);
  // The refusal leaves the next run free to start.
  EXPECT_EQ(run_in_host([](const tavix_api&) { return 3; }), 3);
}

INSTANTIATE_TEST_SUITE_P(Reentry, RunInProgress, ::testing::ValuesIn(kCallers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
