// Wake-ups that meet the end of a condition wait's 100 ms slice: the waiter
// must see every one of them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host_harness.h"
#include "test_scale.h"

using qorven::test::run_in_host;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kSlice{100};
// A woken waiter returns once it has the mutex and a processor; one still
// waiting this long after the signal was not woken, however loaded the
// machine. Only a lost wake-up waits it out.
constexpr std::chrono::seconds kLostAfter{30};

// One waiter on the main thread and a signaller thread; `signal` runs on the
// signaller once the waiter sleeps in condition_wait, given the time the
// wait began.
class WakeRound {
 public:
  explicit WakeRound(const tavix_api& api)
      : api_(api), mutex_(api.mutex_create()), cond_(api.condition_create()) {}
  ~WakeRound() {
    api_.condition_destroy(cond_);
    api_.mutex_destroy(mutex_);
  }

  // True when the waiter returned with the flag set; a lost wake-up is
  // rescued by a second broadcast so that the round still ends.
  template <typename Signal>
  bool run(Signal signal) {
    flag_ = false;
    returned_ = false;
    bool lost = false;
    std::thread signaller([&] {
      while (!waiting_.load())
        std::this_thread::yield();
      signal(*this, began_);
      lost = !returned_within(kLostAfter);
      if (lost)
        api_.condition_broadcast(cond_);
    });
    EXPECT_EQ(api_.mutex_lock(mutex_), 0);
    began_ = Clock::now();
    waiting_ = true;
    while (!flag_)
      EXPECT_EQ(api_.condition_wait(cond_, mutex_), 0);
    waiting_ = false;
    returned_ = true;
    EXPECT_EQ(api_.mutex_unlock(mutex_), 0);
    signaller.join();
    return !lost;
  }

  void set_flag_and_signal(bool signal_inside) {
    api_.mutex_lock(mutex_);
    flag_ = true;
    if (signal_inside)
      api_.condition_signal(cond_);
    api_.mutex_unlock(mutex_);
    if (!signal_inside)
      api_.condition_signal(cond_);
  }

  // Holds the mutex for `hold`, then sets the flag and signals before
  // letting go.
  void hold_then_signal(milliseconds hold) {
    api_.mutex_lock(mutex_);
    std::this_thread::sleep_for(hold);
    flag_ = true;
    api_.condition_signal(cond_);
    api_.mutex_unlock(mutex_);
  }

 private:
  bool returned_within(std::chrono::seconds limit) const {
    Clock::time_point end = Clock::now() + limit;
    while (!returned_.load() && Clock::now() < end)
      std::this_thread::sleep_for(milliseconds(1));
    return returned_.load();
  }

  const tavix_api& api_;
  tavix_handle mutex_;
  tavix_handle cond_;
  bool flag_ = false;
  Clock::time_point began_;
  std::atomic<bool> waiting_{false};
  std::atomic<bool> returned_{false};
};

// The signaller holds the mutex across the end of the waiter's first slice:
// the waiter has timed out and waits for the mutex when the signal comes.
TEST(ConditionWakeup, SignalWhileTheTimedOutWaiterWaitsForTheMutex) {
  run_in_host([](const tavix_api& api) {
    WakeRound round(api);
    EXPECT_TRUE(round.run([](WakeRound& r, Clock::time_point) { r.hold_then_signal(4 * kSlice); }));
    return 0;
  });
}

// Signals timed for a few milliseconds around the end of the first slice,
// sent with and without the mutex held. TAVIX_WAKE_ROUNDS sets a longer run.
TEST(ConditionWakeup, NoSignalAtTheEndOfASliceIsLost) {
  run_in_host([](const tavix_api& api) {
    long rounds = qorven::test::test_scale("TAVIX_WAKE_ROUNDS", 12);
    WakeRound round(api);
    long lost = 0;
    for (long i = 0; i < rounds; ++i) {
      milliseconds offset(i % 7 - 3);
      bool inside = i % 2 == 0;
      if (!round.run([&](WakeRound& r, Clock::time_point began) {
            std::this_thread::sleep_until(began + kSlice + offset);
            r.set_flag_and_signal(inside);
          }))
        ++lost;
    }
    EXPECT_EQ(lost, 0) << "of " << rounds << " rounds";
    return 0;
  });
}

}  // namespace
