// Which runs tear the multimedia layer down, and that it was up before the
// descriptor was tested.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "fake_clock.h"
#include "host_harness.h"
#include "sdl_host.h"
#include "worker_fixture.h"

using qorven::test::run_in_host;

namespace {

void use_dummy_drivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

struct EndCase {
  const char* name;
  uint64_t services;
  int32_t exit_code;
  const char* diagnostics;
};

const EndCase kEndCases[] = {
    {"accepted", SERVICES_STARTUP, 7, ""},
    {"refused", SERVICE_PARALLEL_THREADS, 1, "TAVIX Linux runtime incompatible with application\n"},
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class RunEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunEnd, MultimediaStartedBeforeNegotiationAndTornDownAfter) {
  use_dummy_drivers();
  tavix_descriptor descriptor = tavix_startup_descriptor(GetParam().services);
  testing::internal::CaptureStderr();
  int32_t code = run_in_host([](const tavix_api&) { return 7; }, &descriptor);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().diagnostics);
  EXPECT_EQ(code, GetParam().exit_code);
  // The table keeps what the multimedia layer stored until the next run.
  EXPECT_NE(qorven::Api.gfx_fillrects, nullptr);
  EXPECT_EQ(qorven::HostApi, nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

INSTANTIATE_TEST_SUITE_P(Run, RunEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a deadline the shutdown fails: the run ends with 1 and leaves the
// dispatch list and the multimedia layer as they are, until the next run.
TEST(Run, UnreadableClockAtShutdownFailsTheRunAndLeavesTheHostUp) {
  use_dummy_drivers();
  const tavix_api* table = nullptr;
  uint64_t id = 0;
  std::optional<qorven::test::Requests> requests;
  std::optional<qorven::test::FakeClock> pinned;
  testing::internal::CaptureStderr();
  int32_t code = run_in_host([&](const tavix_api& api) {
    table = &api;
    requests.emplace(api);
    id = requests->submit([] { return 0; });
    pinned.emplace(CLOCK_MONOTONIC, std::nullopt);
    return 0;
  });
  pinned.reset();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "TAVIX Linux runtime cannot establish worker shutdown deadline\n");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(qorven::HostApi, &qorven::Api);
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_EQ(table->dispatch_wait(id, 0, nullptr), 0);
  tavix_linux_multimedia_cleanup();
  // The next run starts with an empty queue: the failed run's request never runs in it.
  run_in_host([id](const tavix_api& api) {
    EXPECT_EQ(api.dispatch_wait(id, 0, nullptr), -1);
    EXPECT_EQ(api.dispatch_poll(), 0);
    return 0;
  });
}

}  // namespace
