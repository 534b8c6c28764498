// The sleeping half of the one-word lock: a holder that finds sleepers wakes
// one, and a woken thread marks the lock as having sleepers again, since it
// cannot know whether others still sleep.
#include "futex_lock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qorven {

namespace {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
              std::atomic<uint32_t>::is_always_lock_free);

void futex(std::atomic<uint32_t>& word, int operation, uint32_t value) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), operation | FUTEX_PRIVATE_FLAG, value,
          nullptr, nullptr, 0);
}

}  // namespace

TAVIX_CALL void FutexLock::lock_contended() {
  while (state_.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree)
    futex(state_, FUTEX_WAIT, kHeldWithSleepers);
}

TAVIX_CALL void FutexLock::wake_one() {
  futex(state_, FUTEX_WAKE, 1);
}

}  // namespace qorven
