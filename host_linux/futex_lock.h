// A lock of one word that takes and gives back without a call when nobody
// else wants it. The application's mutexes are served from Microsoft x64
// functions, where every call out to the system's convention (into pthread,
// say) costs the saving and restoring of ten vector registers: that was a
// third of a lock and unlock. The sleeping halves are in the Microsoft
// convention themselves, so that a fast path which might call them saves
// nothing.
#pragma once

#include <tavix/tavix.h>

#include <atomic>
#include <cstdint>

namespace qorven {

class FutexLock {
 public:
  bool try_lock() {
    uint32_t expected = kFree;
    return state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                          std::memory_order_relaxed);
  }
  // Sleeps until the lock is free and takes it.
  TAVIX_CALL void lock_contended();
  void lock() {
    if (!try_lock())
      lock_contended();
  }
  void unlock() {
    if (state_.exchange(kFree, std::memory_order_release) == kHeldWithSleepers)
      wake_one();
  }

 private:
  static constexpr uint32_t kFree = 0;
  static constexpr uint32_t kHeld = 1;
  static constexpr uint32_t kHeldWithSleepers = 2;

  TAVIX_CALL void wake_one();

  std::atomic<uint32_t> state_{kFree};
};

}  // namespace qorven
