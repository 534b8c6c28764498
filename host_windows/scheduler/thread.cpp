// Fiber scheduler and worker threads.
#include "thread.h"

#include <xmmintrin.h>

#include <algorithm>
#include <limits>

#include "sync.h"

namespace qorven {

// Runs application threads as cooperative fibers in a fixed table whose slot 0 is the main fiber.
// thread_initialize sets up that slot and thread_create fills the others; a fiber that must wait
// records why in its slot and calls schedule(), which wakes due sleepers, switches to another
// runnable fiber, idles until the next wake time or reports a deadlock. Current names the running
// slot and changes just before each switch. Main work is served on the main fiber after schedule()
// returns, so a wait there can end early and has to be checked again.
std::array<ThreadSlot, kThreadSlotCount> Threads{};
uint32_t Active = 0;
uint32_t Current = kMainSlot;
// Not reset by thread_initialize, so worker handles from an earlier run stay stale in the next.
uint64_t Generation = 0;
uint64_t WaitSequence = 0;
// 1 when thread_initialize itself turned the thread into a fiber, which obliges thread_cleanup to
// turn it back.
uint32_t Converted = 0;
ClockFunction ClockNow = nullptr;
IdleWaitFunction IdleWait = nullptr;
FailureReportFunction FailureReport = nullptr;
MainWorkFunction MainWorkPoll = nullptr;
std::atomic<uint32_t> MainWorkPending{0};

namespace {

constexpr uint64_t kNanosecondsPerMillisecond = 1000000;
constexpr uint32_t kDefaultStackSize = 65536;
constexpr uint32_t kMinimumStackSize = 16384;
constexpr uint32_t kMaximumStackSize = 1048576;
constexpr uint32_t kStackGranularity = 4096;
constexpr uint32_t kDefaultMxcsr = 0x1F80;

// earliest is the time left until the next wake, not a clock reading, and means something only
// when timed is set.
struct SleeperScan {
  bool timed = false;
  uint64_t earliest = std::numeric_limits<uint64_t>::max();
};

void make_runnable(ThreadSlot& slot) {
  slot.state = ThreadState::runnable;
}

SleeperScan wake_sleepers(uint64_t now) {
  SleeperScan scan;
  for (ThreadSlot& slot : Threads) {
    if (slot.state != ThreadState::waiting || slot.wait_kind != WaitKind::sleep) {
      continue;
    }
    // The signed difference keeps the order right across a clock wrap: with now = 5 and wake_time
    // = 2^64 - 3 it is 8, so the sleeper is due, where a plain comparison would say it is not.
    if (static_cast<int64_t>(now - slot.wake_time) >= 0) {
      make_runnable(slot);
    } else {
      scan.timed = true;
      scan.earliest = std::min(scan.earliest, slot.wake_time - now);
    }
  }
  return scan;
}

// Switches to the first runnable slot after Current in cyclic order; true
// once this fiber has been switched back to.
bool switch_to_next_runnable() {
  // Current itself is left out, so from slot 14 the search goes 15, 0, 1 and so on up to 13.
  // schedule() checks the calling fiber separately, after all others.
  for (uint32_t step = 1; step < kThreadSlotCount; ++step) {
    const uint32_t slot = (Current + step) % kThreadSlotCount;
    if (Threads[slot].state == ThreadState::runnable) {
      // Set before the switch because the resumed fiber, and a new one in thread_fiber, reads
      // Current to learn its own slot.
      Current = slot;
      platform::fiber_switch(Threads[slot].fiber);
      return true;
    }
  }
  return false;
}

// Less than a millisecond becomes 1, so that the idle loop does not spin on zero waits. Longer
// times round down: 2700000 ns gives 2, and the next scan idles for what is left.
uint32_t idle_milliseconds(uint64_t remaining) {
  if (remaining < kNanosecondsPerMillisecond) {
    return 1;
  }
  return static_cast<uint32_t>(std::min<uint64_t>(remaining / kNanosecondsPerMillisecond,
                                                  std::numeric_limits<uint32_t>::max()));
}

// Reached with no sleeper left to time out, so the fibers woken here wait for a join, a mutex or a
// condition. They see interrupted set and fail their calls.
void break_deadlock() {
  report_failure("THREAD FAILED: all remaining threads deadlocked\n");
  for (ThreadSlot& slot : Threads) {
    if (slot.state == ThreadState::waiting) {
      make_runnable(slot);
      slot.interrupted = 1;
    }
  }
}

// A worker that ends owning mutexes would leave their waiters stuck forever.
void poison_held_mutexes(uint32_t slot) {
  for (uint32_t index = 0; index < kMutexSlotCount; ++index) {
    MutexSlot& mutex = Mutexes[index];
    if (mutex.in_use && mutex.owner == static_cast<int32_t>(slot)) {
      report_failure("THREAD FAILED: worker exited holding a mutex; mutex poisoned\n");
      // Must precede the hand-over, which copies this flag into the new owner's interrupted field.
      mutex.poisoned = 1;
      mutex_handoff(index);
    }
  }
}

// The result is stored and held mutexes are passed on before the state becomes finished and the
// joiner wakes. The slot then stays occupied until a join collects it or cleanup releases it.
void thread_fiber(void*) {
  thread_reset_floating_point();
  const uint32_t slot = Current;
  ThreadSlot& self = Threads[slot];
  self.result = self.entry(self.argument);
  poison_held_mutexes(slot);
  self.state = ThreadState::finished;
  if (self.joiner != -1) {
    make_runnable(Threads[self.joiner]);
  }
  // A finished fiber is never switched to again, so this does not return.
  schedule();
}

bool valid_stack_size(uint32_t size) {
  return size == 0 || (size >= kMinimumStackSize && size <= kMaximumStackSize);
}

// Rounds up to whole 4096-byte steps, so 16385 becomes 20480. The accepted maximum is itself a
// multiple, so rounding cannot exceed it.
uint32_t fiber_stack_size(uint32_t requested) {
  if (requested == 0) {
    return kDefaultStackSize;
  }
  return (requested + kStackGranularity - 1) / kStackGranularity * kStackGranularity;
}

// The lowest free worker slot, or 0 when all are taken.
uint32_t free_worker_slot() {
  // Starts at 1 because slot 0 belongs to the main fiber, which also frees 0 to mean that nothing
  // was found.
  for (uint32_t slot = 1; slot < kThreadSlotCount; ++slot) {
    if (Threads[slot].state == ThreadState::free) {
      return slot;
    }
  }
  return 0;
}

// Must not be given the running fiber: joinable excludes Current, and thread_cleanup insists on
// the main slot and releases only workers.
void release_worker(ThreadSlot& slot) {
  if (slot.fiber != nullptr) {
    platform::fiber_delete(slot.fiber);
  }
  slot.fiber = nullptr;
  slot.state = ThreadState::free;
}

// Reading the result after the release works because release_worker changes only the fiber and the
// state.
void collect(ThreadSlot& target, uint64_t* result) {
  release_worker(target);
  if (result != nullptr) {
    *result = target.result;
  }
}

// A target accepts one joiner at a time. A finished worker still qualifies, since its slot is held
// until it is collected.
bool joinable(uint32_t slot, tavix_handle handle) {
  const ThreadSlot& target = Threads[slot];
  return slot != kMainSlot && slot != Current && target.state != ThreadState::free &&
         target.handle == handle && target.joiner == -1;
}

void begin_wait(ThreadSlot& self, WaitKind kind) {
  self.wait_kind = kind;
  self.interrupted = 0;
  self.state = ThreadState::waiting;
}

}  // namespace

void thread_reset_floating_point() {
  __asm__ volatile("fninit");
  _mm_setcsr(kDefaultMxcsr);
}

void report_failure(const char* text) {
  // Before the first thread_initialize there is nowhere to report to.
  if (FailureReport != nullptr) {
    FailureReport(text);
  }
}

bool scheduler_active() {
  if (Active == 0) {
    report_failure("THREAD FAILED: no active application\n");
    return false;
  }
  return true;
}

// The caller sets its own state first: runnable to yield, waiting to block, finished to leave for
// good. A return of 0 means only that this fiber may run again, so callers check what they waited
// for. After -1 the state is still waiting and the caller must make itself runnable.
int32_t schedule() {
  for (;;) {
    const SleeperScan sleepers = wake_sleepers(ClockNow());
    if (switch_to_next_runnable()) {
      return 0;
    }
    const ThreadSlot& self = Threads[Current];
    if (self.state == ThreadState::runnable) {
      return 0;
    }
    if (sleepers.timed) {
      IdleWait(idle_milliseconds(sleepers.earliest));
      continue;
    }
    // A finished fiber has no caller to take a -1, so the waiting fibers are failed instead. The
    // main fiber is among them, which gives the next pass something to switch to.
    if (self.state == ThreadState::finished) {
      break_deadlock();
      continue;
    }
    report_failure("THREAD FAILED: no runnable thread\n");
    return -1;
  }
}

// Follows joins and mutex owners from slot and returns 1 if the chain leads back to the caller. A
// sleep or condition wait ends the chain, because it does not depend on one particular fiber.
uint32_t wait_cycle(uint32_t slot) {
  for (uint32_t budget = kThreadSlotCount; budget > 0; --budget) {
    if (slot == Current) {
      return 1;
    }
    const ThreadSlot& waiter = Threads[slot];
    if (waiter.state != ThreadState::waiting) {
      return 0;
    }
    if (waiter.wait_kind == WaitKind::join) {
      slot = waiter.join_target;
    } else if (waiter.wait_kind == WaitKind::mutex) {
      const int32_t owner = Mutexes[waiter.wait_object].owner;
      if (owner < 0) {
        return 0;
      }
      slot = static_cast<uint32_t>(owner);
    } else {
      return 0;
    }
  }
  // With 16 slots a chain this long must contain a cycle.
  return 1;
}

void service_main_work() {
  if (Current != kMainSlot) {
    return;
  }
  // The mark is cleared before the poll, so a notification arriving during the poll causes another
  // round instead of being lost.
  while (MainWorkPoll != nullptr && MainWorkPending.exchange(0) == 1) {
    MainWorkPoll();
  }
}

int32_t thread_initialize(FailureReportFunction report, ClockFunction clock,
                          IdleWaitFunction idle) {
  // Stored before the checks so that their failures can be reported.
  FailureReport = report;
  if (Active != 0) {
    report_failure("THREAD FAILED: scheduler already active\n");
    return -1;
  }
  if (clock == nullptr || idle == nullptr) {
    report_failure("THREAD FAILED: timer/idle callbacks unavailable\n");
    return -1;
  }
  ClockNow = clock;
  IdleWait = idle;
  WaitSequence = 0;
  Current = kMainSlot;
  platform::Fiber* main_fiber = nullptr;
  if (platform::fiber_is_thread_a_fiber()) {
    Converted = 0;
    main_fiber = platform::fiber_current();
  } else {
    main_fiber = platform::fiber_convert_thread(true);
    Converted = main_fiber != nullptr ? 1 : 0;
  }
  if (main_fiber == nullptr) {
    report_failure("THREAD FAILED: main fiber initialization failed\n");
    return -1;
  }
  Threads[kMainSlot] = ThreadSlot{};
  Threads[kMainSlot].fiber = main_fiber;
  Threads[kMainSlot].handle = kMainThreadHandle;
  Threads[kMainSlot].state = ThreadState::runnable;
  // -1 means no joiner; the zero left by the reset would name the main slot.
  Threads[kMainSlot].joiner = -1;
  Active = 1;
  return 0;
}

// Workers are released in whatever state they are, without being run to their end. Calling this
// again from the main slot finds nothing left to release.
int32_t thread_cleanup() {
  if (Current != kMainSlot) {
    report_failure("THREAD FAILED: cleanup outside main thread\n");
    return -1;
  }
  for (uint32_t slot = 1; slot < kThreadSlotCount; ++slot) {
    if (Threads[slot].state != ThreadState::free) {
      release_worker(Threads[slot]);
    }
  }
  Active = 0;
  sync_release_all();
  Threads[kMainSlot].state = ThreadState::free;
  int32_t result = 0;
  if (Converted != 0) {
    if (!platform::fiber_convert_back()) {
      report_failure("THREAD FAILED: main fiber cleanup failed\n");
      result = -1;
    }
    // Converted once, converted back once: a repeated cleanup must not try again.
    Converted = 0;
  }
  Threads[kMainSlot].fiber = nullptr;
  return result;
}

void thread_main_work_configure(MainWorkFunction poll) {
  MainWorkPoll = poll;
  MainWorkPending.store(0);
}

// Ends whatever wait the main fiber is in, which is why waits for a join, a mutex or a sleep are
// loops that record themselves anew.
uint32_t thread_main_work_notify() {
  MainWorkPending.store(1, std::memory_order_relaxed);
  if (Active != 0 && Threads[kMainSlot].state == ThreadState::waiting) {
    make_runnable(Threads[kMainSlot]);
  }
  return Active;
}

TAVIX_CALL tavix_handle thread_create(tavix_thread_entry entry, void* argument,
                                      uint32_t stack_size) {
  if (!scheduler_active()) {
    return 0;
  }
  if (entry == nullptr || !valid_stack_size(stack_size)) {
    report_failure("THREAD FAILED: invalid entry or stack size\n");
    return 0;
  }
  if (Generation == kGenerationLimit) {
    report_failure("THREAD FAILED: handle space exhausted\n");
    return 0;
  }
  const uint32_t slot = free_worker_slot();
  if (slot == 0) {
    report_failure("THREAD FAILED: all worker slots occupied\n");
    return 0;
  }
  const uint32_t size = fiber_stack_size(stack_size);
  // Created before the slot is touched, so a failed allocation leaves the slot free.
  platform::Fiber* fiber = platform::fiber_create(size, size, true, thread_fiber, nullptr);
  if (fiber == nullptr) {
    report_failure("THREAD FAILED: stack allocation failed\n");
    return 0;
  }
  ThreadSlot& worker = Threads[slot];
  worker = ThreadSlot{};
  worker.fiber = fiber;
  worker.entry = entry;
  worker.argument = argument;
  // The low four bits are the slot and the rest is the generation, so the first worker, in slot 1,
  // gets 17. The generation limit keeps the shift within 64 bits.
  worker.handle = ++Generation << 4 | slot;
  worker.state = ThreadState::runnable;
  worker.joiner = -1;
  return worker.handle;
}

// The caller stays runnable, so this returns 0 even when no other fiber can run.
TAVIX_CALL int32_t thread_yield() {
  if (!scheduler_active()) {
    return -1;
  }
  const int32_t scheduled = schedule();
  service_main_work();
  return scheduled;
}

TAVIX_CALL tavix_handle thread_self() {
  return Active != 0 ? Threads[Current].handle : 0;
}

TAVIX_CALL int32_t thread_join(tavix_handle thread, uint64_t* result) {
  if (!scheduler_active()) {
    return -1;
  }
  const uint32_t slot = static_cast<uint32_t>(thread & (kThreadSlotCount - 1));
  if (!joinable(slot, thread)) {
    report_failure("THREAD FAILED: invalid, self, stale or already joined handle\n");
    return -1;
  }
  if (wait_cycle(slot) != 0) {
    report_failure("THREAD FAILED: join would deadlock\n");
    return -1;
  }
  ThreadSlot& target = Threads[slot];
  ThreadSlot& self = Threads[Current];
  // Claims the target against a second join and tells thread_fiber whom to wake.
  target.joiner = static_cast<int32_t>(Current);
  while (target.state != ThreadState::finished) {
    // Written on each pass because main work may have joined another thread meanwhile.
    self.join_target = slot;
    begin_wait(self, WaitKind::join);
    if (schedule() == -1 || self.interrupted != 0) {
      make_runnable(self);
      // Withdraws the claim, so the worker can be joined later and will not wake this fiber when
      // it ends.
      target.joiner = -1;
      report_failure("THREAD FAILED: join interrupted by deadlock\n");
      return -1;
    }
    service_main_work();
  }
  collect(target, result);
  return 0;
}

TAVIX_CALL void thread_sleep(uint32_t milliseconds) {
  if (!scheduler_active()) {
    return;
  }
  if (milliseconds == 0) {
    schedule();
    service_main_work();
    return;
  }
  // Fixed once, so early wakes do not lengthen the sleep. Widening before the multiplication
  // matters: 5000 ms is already 5000000000 ns, too large for 32 bits.
  const uint64_t wake_time = ClockNow() + uint64_t{milliseconds} * kNanosecondsPerMillisecond;
  const uint32_t caller = Current;
  ThreadSlot& self = Threads[caller];
  for (;;) {
    self.wake_time = wake_time;
    begin_wait(self, WaitKind::sleep);
    if (schedule() == -1) {
      make_runnable(self);
      return;
    }
    // A sleeping worker is made runnable only when its time has come, so it needs no second look
    // at the clock.
    if (caller != kMainSlot) {
      return;
    }
    // Woken early by main work: serve it, then sleep out the rest.
    service_main_work();
    if (static_cast<int64_t>(ClockNow() - wake_time) >= 0) {
      return;
    }
  }
}

}  // namespace qorven
