// The host's waits count on the monotonic clock: with the wall clock stepped
// an hour either way, a sleep and the shutdown's deadline last as long as
// with the clock left alone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "fake_clock.h"
#include "host_harness.h"
#include "worker_fixture.h"

using qorven::test::FakeClock;
using qorven::test::run_in_host;

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

// Far above what a loaded machine adds, far below a step of an hour.
constexpr auto kGenerousBound = seconds(20);

class WallClockStep : public ::testing::TestWithParam<time_t> {};

TEST_P(WallClockStep, ReachesTheHostThatStillSleepsTenMilliseconds) {
  const time_t step = GetParam();
  run_in_host([&](const tavix_api& api) {
    const auto before = static_cast<int64_t>(api.time_unix() / 1000000000);
    {
      FakeClock stepped(CLOCK_REALTIME, FakeClock::Step{step});
      // The step reaches the host's own readings, so the sleep below is tested.
      EXPECT_NEAR(static_cast<int64_t>(api.time_unix() / 1000000000) - before, step, 60);
      const auto start = steady_clock::now();
      api.runtime_sleep(10);
      const auto slept = steady_clock::now() - start;
      EXPECT_GE(slept, milliseconds(10));
      EXPECT_LT(slept, kGenerousBound);
    }
    return 0;
  });
}

TEST_P(WallClockStep, ShutdownStillGivesUpAfterTwoSeconds) {
  std::atomic<bool> started{false};
  std::atomic<bool> stop{false};
  std::optional<qorven::test::Workers> workers;
  testing::internal::CaptureStderr();
  FakeClock stepped(CLOCK_REALTIME, FakeClock::Step{GetParam()});
  steady_clock::time_point returned;
  const tavix_api* table = nullptr;
  tavix_handle spinning = 0;
  const int32_t code = run_in_host([&](const tavix_api& api) {
    table = &api;
    workers.emplace(api);
    spinning = workers->start([&] {
      started = true;
      while (!stop) {
      }
      return uint64_t{0};
    });
    qorven::test::sleep_until(api, [&] { return started.load(); });
    returned = steady_clock::now();
    return 0;
  });
  const auto waited = steady_clock::now() - returned;
  stop = true;
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(messages.find("worker shutdown timeout"), std::string::npos) << messages;
  EXPECT_GE(waited, milliseconds(1900));
  EXPECT_LT(waited, kGenerousBound);
  // The table stays valid until the next run: the worker ends and is joined.
  EXPECT_EQ(table->thread_join(spinning, nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(OneHour, WallClockStep, ::testing::Values(3600, -3600),
                         [](const auto& info) {
                           return std::string(info.param > 0 ? "forward" : "backward");
                         });

}  // namespace
