// Mutexes and condition variables of the fiber scheduler: two fixed tables,
// hand-over to the longest waiter, lock-cycle detection and poisoning.
#pragma once

#include <tavix/tavix.h>

#include <array>
#include <cstdint>

#include "thread.h"

namespace qorven {

struct MutexSlot {
  uint64_t handle;
  uint32_t in_use;
  int32_t owner;  // thread slot, -1 when unlocked
  uint32_t poisoned;
};

struct ConditionSlot {
  uint64_t handle;
  uint32_t in_use;
  uint64_t mutex;  // the mutex all current waiters use
  uint32_t waiters;
};

constexpr uint32_t kMutexSlotCount = 32;
constexpr uint32_t kConditionSlotCount = 32;
constexpr uint64_t kSyncGenerationLimit = (uint64_t{1} << 58) - 1;

extern std::array<MutexSlot, kMutexSlotCount> Mutexes;
extern std::array<ConditionSlot, kConditionSlotCount> Conditions;
extern uint64_t SyncGeneration;

// Gives the mutex to its longest waiter, or leaves it unlocked.
void mutex_handoff(uint32_t index);
// The body of mutex_lock, also used to take a mutex back after a wait.
int32_t lock_mutex_internal(tavix_handle mutex);
// Signal (all = 0) or broadcast (all = 1).
int32_t condition_wake(tavix_handle condition, uint32_t all);
// Frees every entry of both tables at the end of a run.
void sync_release_all();

// Interface-table slots.
TAVIX_CALL tavix_handle thread_mutex_create();
TAVIX_CALL int32_t thread_mutex_destroy(tavix_handle mutex);
TAVIX_CALL int32_t thread_mutex_lock(tavix_handle mutex);
TAVIX_CALL int32_t thread_mutex_unlock(tavix_handle mutex);
TAVIX_CALL tavix_handle thread_condition_create();
TAVIX_CALL int32_t thread_condition_destroy(tavix_handle condition);
TAVIX_CALL int32_t thread_condition_wait(tavix_handle condition, tavix_handle mutex);
TAVIX_CALL int32_t thread_condition_signal(tavix_handle condition);
TAVIX_CALL int32_t thread_condition_broadcast(tavix_handle condition);

}  // namespace qorven
