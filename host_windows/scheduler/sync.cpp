// Mutexes and condition variables on the fiber scheduler.
#include "sync.h"

namespace qorven {

// Blocks and wakes fibers over mutexes and condition variables kept in two fixed tables. A fiber
// that has to block writes the wait into its own thread slot and calls schedule(); there is no
// separate queue, so an unlock or a signal finds its waiters by scanning Threads. Unlocking passes
// ownership straight to a waiter, while a condition wait gives the mutex up, sleeps, and takes it
// back through the ordinary lock path. All of this relies on fibers switching only inside
// schedule(), so table updates between two such calls are not interleaved.
std::array<MutexSlot, kMutexSlotCount> Mutexes{};
std::array<ConditionSlot, kConditionSlotCount> Conditions{};
// Shared by both tables and not reset by sync_release_all, so a handle kept from an earlier run
// does not match a newer entry.
uint64_t SyncGeneration = 0;

namespace {

// Bits 0 to 4 of a handle hold the table index, bit 5 marks a condition, and the generation starts
// at bit 6. With generation 3 and index 2 a mutex handle is 194 and a condition handle 226.
constexpr uint64_t kIndexMask = 31;
constexpr uint64_t kConditionBit = 32;
constexpr uint32_t kHandleShift = 6;

uint32_t handle_index(tavix_handle handle) {
  return static_cast<uint32_t>(handle & kIndexMask);
}

// The masked index is at most 31, so any handle value can be looked up. Comparing the whole handle
// then rejects 0, condition handles and handles of an earlier occupant of the slot.
MutexSlot* find_mutex(tavix_handle handle) {
  MutexSlot& mutex = Mutexes[handle_index(handle)];
  return mutex.in_use != 0 && mutex.handle == handle ? &mutex : nullptr;
}

ConditionSlot* find_condition(tavix_handle handle) {
  ConditionSlot& condition = Conditions[handle_index(handle)];
  return condition.in_use != 0 && condition.handle == handle ? &condition : nullptr;
}

// As find_mutex and find_condition, reporting a handle that names nothing.
MutexSlot* live_mutex(tavix_handle handle) {
  MutexSlot* mutex = find_mutex(handle);
  if (mutex == nullptr) {
    report_failure("THREAD FAILED: invalid or stale mutex\n");
  }
  return mutex;
}

ConditionSlot* live_condition(tavix_handle handle) {
  ConditionSlot* condition = find_condition(handle);
  if (condition == nullptr) {
    report_failure("THREAD FAILED: invalid or stale condition\n");
  }
  return condition;
}

template <typename Table>
int32_t lowest_unused(const Table& table) {
  for (uint32_t index = 0; index < table.size(); ++index) {
    if (table[index].in_use == 0) {
      return static_cast<int32_t>(index);
    }
  }
  return -1;
}

// The limit is the largest generation that still fits above the six low bits; one more would lose
// its top bit in the shift and old handles could repeat.
bool sync_handle_available() {
  if (SyncGeneration == kSyncGenerationLimit) {
    report_failure("THREAD FAILED: synchronization handle space exhausted\n");
    return false;
  }
  return true;
}

bool waits_on(const ThreadSlot& slot, WaitKind kind, uint32_t index) {
  return slot.state == ThreadState::waiting && slot.wait_kind == kind && slot.wait_object == index;
}

// The waiter with the smallest stamp, or -1.
int32_t longest_waiter(WaitKind kind, uint32_t index) {
  int32_t chosen = -1;
  for (uint32_t slot = 0; slot < kThreadSlotCount; ++slot) {
    if (waits_on(Threads[slot], kind, index) &&
        (chosen < 0 || Threads[slot].wait_sequence < Threads[chosen].wait_sequence)) {
      chosen = static_cast<int32_t>(slot);
    }
  }
  return chosen;
}

// Records the whole wait each time: main work run during the wait may have
// waited on something else in between and overwritten the record.
void record_wait(ThreadSlot& self, WaitKind kind, uint32_t index, uint64_t sequence) {
  self.wait_kind = kind;
  self.wait_object = index;
  self.wait_sequence = sequence;
  self.interrupted = 0;
  self.state = ThreadState::waiting;
}

// The state changes first so that longest_waiter cannot choose this fiber again. If A and B wait
// on a mutex that becomes poisoned, A is made owner with interrupted set, fails here and hands
// over to B, which fails the same way and leaves the mutex unowned but still poisoned.
int32_t fail_mutex_wait(ThreadSlot& self, uint32_t caller, uint32_t index) {
  self.state = ThreadState::runnable;
  if (Mutexes[index].owner == static_cast<int32_t>(caller)) {
    mutex_handoff(index);
  }
  report_failure("THREAD FAILED: mutex wait failed\n");
  return -1;
}

// Being switched back to does not prove ownership, since main work can also wake the main fiber,
// so the loop goes on until the owner field names this fiber or the wait fails.
int32_t wait_for_mutex(tavix_handle handle, uint32_t caller) {
  const uint32_t index = handle_index(handle);
  const MutexSlot& mutex = Mutexes[index];
  const int32_t self_slot = static_cast<int32_t>(caller);
  ThreadSlot& self = Threads[caller];
  // Drawn once and reused on each pass, so an early wake does not cost this fiber its place in
  // line.
  const uint64_t sequence = ++WaitSequence;
  record_wait(self, WaitKind::mutex, index, sequence);
  for (;;) {
    // Tested before main work runs, because a wait made by that work would clear interrupted.
    if (schedule() == -1 || self.interrupted != 0) {
      return fail_mutex_wait(self, caller, index);
    }
    service_main_work();
    if (mutex.owner == self_slot) {
      return 0;
    }
    // Main work may have destroyed the mutex while it was unowned.
    if (find_mutex(handle) == nullptr) {
      return fail_mutex_wait(self, caller, index);
    }
    record_wait(self, WaitKind::mutex, index, sequence);
    // While main work had this fiber runnable, an unlock could not see it as a waiter and may have
    // left the mutex unowned. The wait is recorded again by now, so a hand-over can choose this
    // fiber; sleeping on instead could mean that no later unlock wakes it.
    if (mutex.owner < 0) {
      mutex_handoff(index);
      if (mutex.owner == self_slot) {
        // A poisoned mutex handed over this way fails like any other.
        return self.interrupted != 0 ? fail_mutex_wait(self, caller, index) : 0;
      }
    }
  }
}

}  // namespace

// The chosen waiter already owns the mutex before it runs, so a fiber scheduled earlier cannot
// grab it in between. With no waiter the owner becomes -1.
void mutex_handoff(uint32_t index) {
  MutexSlot& mutex = Mutexes[index];
  const int32_t chosen = longest_waiter(WaitKind::mutex, index);
  mutex.owner = chosen;
  if (chosen >= 0) {
    Threads[chosen].state = ThreadState::runnable;
    // Tells the new owner that it received a poisoned mutex; its wait then fails instead of
    // returning 0.
    Threads[chosen].interrupted = mutex.poisoned;
  }
}

int32_t lock_mutex_internal(tavix_handle handle) {
  MutexSlot* mutex = live_mutex(handle);
  if (mutex == nullptr) {
    return -1;
  }
  if (mutex->poisoned != 0) {
    report_failure("THREAD FAILED: poisoned mutex\n");
    return -1;
  }
  const uint32_t caller = Current;
  if (mutex->owner == static_cast<int32_t>(caller)) {
    report_failure("THREAD FAILED: recursive mutex lock\n");
    return -1;
  }
  if (mutex->owner < 0) {
    mutex->owner = static_cast<int32_t>(caller);
    return 0;
  }
  // Suppose slot 1 owns A, and slot 2 owns B and waits for A. When slot 1 locks B, the chain runs
  // from slot 2 to the owner of A, which is the caller, so the lock is refused.
  if (wait_cycle(static_cast<uint32_t>(mutex->owner)) != 0) {
    report_failure("THREAD FAILED: mutex lock would deadlock\n");
    return -1;
  }
  return wait_for_mutex(handle, caller);
}

// A wake with no waiter succeeds and is not remembered. Woken fibers still have to retake the
// mutex, and each lowers the waiters count itself.
int32_t condition_wake(tavix_handle handle, uint32_t all) {
  if (live_condition(handle) == nullptr) {
    return -1;
  }
  const uint32_t index = handle_index(handle);
  if (all == 0) {
    const int32_t chosen = longest_waiter(WaitKind::condition, index);
    if (chosen >= 0) {
      Threads[chosen].state = ThreadState::runnable;
    }
    return 0;
  }
  for (ThreadSlot& slot : Threads) {
    if (waits_on(slot, WaitKind::condition, index)) {
      slot.state = ThreadState::runnable;
    }
  }
  return 0;
}

void sync_release_all() {
  for (MutexSlot& mutex : Mutexes) {
    mutex.in_use = 0;
  }
  for (ConditionSlot& condition : Conditions) {
    condition.in_use = 0;
  }
}

TAVIX_CALL tavix_handle thread_mutex_create() {
  if (!scheduler_active() || !sync_handle_available()) {
    return 0;
  }
  const int32_t index = lowest_unused(Mutexes);
  if (index < 0) {
    report_failure("THREAD FAILED: mutex slots exhausted\n");
    return 0;
  }
  // The generation advances only after a slot was found, so a failed creation uses none up.
  const uint64_t handle = ++SyncGeneration << kHandleShift | static_cast<uint64_t>(index);
  Mutexes[index] = MutexSlot{handle, 1, -1, 0};
  return handle;
}

TAVIX_CALL int32_t thread_mutex_destroy(tavix_handle handle) {
  if (!scheduler_active()) {
    return -1;
  }
  MutexSlot* mutex = live_mutex(handle);
  if (mutex == nullptr) {
    return -1;
  }
  if (mutex->owner >= 0) {
    report_failure("THREAD FAILED: destroying locked mutex\n");
    return -1;
  }
  // These waiters have given the mutex up, so it can look unlocked, yet they will lock it by this
  // handle when they wake.
  for (const ConditionSlot& condition : Conditions) {
    if (condition.in_use != 0 && condition.waiters != 0 && condition.mutex == handle) {
      report_failure("THREAD FAILED: mutex has condition waiters\n");
      return -1;
    }
  }
  mutex->in_use = 0;
  return 0;
}

TAVIX_CALL int32_t thread_mutex_lock(tavix_handle handle) {
  return scheduler_active() ? lock_mutex_internal(handle) : -1;
}

TAVIX_CALL int32_t thread_mutex_unlock(tavix_handle handle) {
  if (!scheduler_active()) {
    return -1;
  }
  MutexSlot* mutex = live_mutex(handle);
  if (mutex == nullptr) {
    return -1;
  }
  if (mutex->owner != static_cast<int32_t>(Current)) {
    report_failure("THREAD FAILED: mutex unlock by non-owner\n");
    return -1;
  }
  mutex_handoff(handle_index(handle));
  return 0;
}

TAVIX_CALL tavix_handle thread_condition_create() {
  if (!scheduler_active() || !sync_handle_available()) {
    return 0;
  }
  const int32_t index = lowest_unused(Conditions);
  if (index < 0) {
    report_failure("THREAD FAILED: condition slots exhausted\n");
    return 0;
  }
  const uint64_t handle =
      ++SyncGeneration << kHandleShift | kConditionBit | static_cast<uint64_t>(index);
  Conditions[index] = ConditionSlot{handle, 1, 0, 0};
  return handle;
}

TAVIX_CALL int32_t thread_condition_destroy(tavix_handle handle) {
  if (!scheduler_active()) {
    return -1;
  }
  ConditionSlot* condition = live_condition(handle);
  if (condition == nullptr) {
    return -1;
  }
  if (condition->waiters != 0) {
    report_failure("THREAD FAILED: destroying condition with waiters\n");
    return -1;
  }
  condition->in_use = 0;
  return 0;
}

// On the main fiber this can return 0 without a signal, because thread_main_work_notify ends its
// wait too; callers must test their condition again.
TAVIX_CALL int32_t thread_condition_wait(tavix_handle condition_handle, tavix_handle mutex_handle) {
  if (!scheduler_active()) {
    return -1;
  }
  ConditionSlot* condition = live_condition(condition_handle);
  MutexSlot* mutex = live_mutex(mutex_handle);
  if (condition == nullptr || mutex == nullptr) {
    return -1;
  }
  const uint32_t caller = Current;
  if (mutex->owner != static_cast<int32_t>(caller) || mutex->poisoned != 0) {
    report_failure("THREAD FAILED: condition wait requires owned mutex\n");
    return -1;
  }
  if (condition->waiters != 0 && condition->mutex != mutex_handle) {
    report_failure("THREAD FAILED: condition waiters use different mutexes\n");
    return -1;
  }
  ++condition->waiters;
  condition->mutex = mutex_handle;
  ThreadSlot& self = Threads[caller];
  // The wait is recorded before the mutex is given up, and no other fiber runs until schedule(),
  // so a signal cannot fall between the two.
  record_wait(self, WaitKind::condition, handle_index(condition_handle), ++WaitSequence);
  mutex_handoff(handle_index(mutex_handle));

  // Saved now because main work and the relock below may both wait and overwrite interrupted.
  const bool broken = schedule() == -1 || self.interrupted != 0;
  // Runnable before main work runs, so that a signal sent by that work
  // cannot be spent on this fiber.
  self.state = ThreadState::runnable;
  service_main_work();
  const bool relocked = lock_mutex_internal(mutex_handle) == 0;
  // Counted until the mutex is back: a nonzero count keeps both the condition and its mutex from
  // being destroyed meanwhile.
  --condition->waiters;
  // A broken wait returns -1 even though the mutex was retaken; if the relock failed, that failure
  // has already been reported.
  if (broken) {
    if (relocked) {
      report_failure("THREAD FAILED: condition wait deadlocked\n");
    }
    return -1;
  }
  return relocked ? 0 : -1;
}

TAVIX_CALL int32_t thread_condition_signal(tavix_handle handle) {
  return scheduler_active() ? condition_wake(handle, 0) : -1;
}

TAVIX_CALL int32_t thread_condition_broadcast(tavix_handle handle) {
  return scheduler_active() ? condition_wake(handle, 1) : -1;
}

}  // namespace qorven
