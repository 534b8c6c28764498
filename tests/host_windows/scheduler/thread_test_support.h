// A scheduler run for tests: fake clock and idle wait, a record of every
// report, and workers written as lambdas.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "sync.h"
#include "thread.h"

namespace qorven::test {

constexpr uint64_t kMillisecond = 1000000;

// Time moves only when the scheduler idles, or by `tick` on every read.
struct FakeHost {
  static inline uint64_t now = 0;
  static inline uint64_t tick = 0;
  static inline std::vector<std::string> reports;
  static inline std::vector<uint32_t> idle_waits;

  static void reset() {
    now = 0;
    tick = 0;
    reports.clear();
    idle_waits.clear();
  }
};

inline TAVIX_CALL void fake_report(const char* text) {
  FakeHost::reports.emplace_back(text);
}

inline TAVIX_CALL uint64_t fake_clock() {
  const uint64_t now = FakeHost::now;
  FakeHost::now += FakeHost::tick;
  return now;
}

inline TAVIX_CALL void fake_idle(uint32_t milliseconds) {
  FakeHost::idle_waits.push_back(milliseconds);
  FakeHost::now += uint64_t{milliseconds} * kMillisecond;
}

using Reports = std::vector<std::string>;
using Body = std::function<uint64_t()>;

inline std::deque<Body>& bodies() {
  static std::deque<Body> all;
  return all;
}

inline TAVIX_CALL uint64_t run_body(void* body) {
  return (*static_cast<Body*>(body))();
}

// A worker running `body`; the body outlives the test's scheduler run.
inline tavix_handle spawn(Body body, uint32_t stack_size = 0) {
  bodies().push_back(std::move(body));
  return thread_create(run_body, &bodies().back(), stack_size);
}

inline int32_t start_scheduler() {
  return thread_initialize(fake_report, fake_clock, fake_idle);
}

// Every case starts with a fresh fake host and leaves the handle generations
// as it found them, so that cases hold in any order within one process.
class FakeHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeHost::reset();
    bodies().clear();
    generation_ = Generation;
    sync_generation_ = SyncGeneration;
  }
  void TearDown() override {
    Generation = generation_;
    SyncGeneration = sync_generation_;
  }

 private:
  uint64_t generation_ = 0;
  uint64_t sync_generation_ = 0;
};

class SchedulerTest : public FakeHostTest {
 protected:
  void SetUp() override {
    FakeHostTest::SetUp();
    ASSERT_EQ(start_scheduler(), 0);
  }
  void TearDown() override {
    thread_main_work_configure(nullptr);
    EXPECT_EQ(thread_cleanup(), 0);
    FakeHostTest::TearDown();
  }
  static Reports& reports() { return FakeHost::reports; }
};

}  // namespace qorven::test
