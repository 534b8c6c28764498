// Worker, condition-list and dispatch state that threads, shutdown, sync,
// dispatch and clock share. Everything here is guarded by WorkerGate.
#pragma once

#include <pthread.h>
#include <tavix/tavix.h>

#include <array>
#include <cstdint>
#include <ctime>

namespace qorven {

constexpr uint64_t kNoSlot = 0;
constexpr uint64_t kMainThreadSlot = 1;
constexpr uint64_t kFirstWorkerSlot = 2;
constexpr uint64_t kThreadSlots = 64;

struct HostThread {
  pthread_t os_thread;
  tavix_thread_entry entry;
  void* argument;
  uint64_t slot;
  uint64_t handle;
  // Set while a join is in progress, and also while the thread is still
  // being created, so that nobody joins an os_thread that is not there yet.
  uint32_t joining;
};

extern pthread_mutex_t WorkerGate;
extern pthread_cond_t WorkerReady;
extern pthread_cond_t MainDispatchReady;

extern std::array<HostThread*, kThreadSlots> HostThreads;
extern std::array<uint8_t, kThreadSlots> WorkerActive;
extern std::array<uint8_t, kThreadSlots> WorkerRunnable;
extern uint64_t WorkerTurn;
extern uint32_t WorkersReleased;
extern uint32_t WorkersStopping;

// Holds WorkerGate for a scope.
class GateLock {
 public:
  GateLock() { pthread_mutex_lock(&WorkerGate); }
  ~GateLock() { pthread_mutex_unlock(&WorkerGate); }
  GateLock(const GateLock&) = delete;
  GateLock& operator=(const GateLock&) = delete;
};

// Identity of the calling thread: slot 1 and handle 1 for every thread the
// host did not start.
uint64_t current_thread();
uint64_t current_thread_handle();

// The turn, as every blocking host service uses it.
int32_t worker_wait_turn();
void worker_block_begin();
int32_t worker_block_end();
void workers_release();
bool workers_stopping();

// Gate held: release the workers and give a free turn to the lowest runnable one.
void workers_release_locked();

// Gate held: wake every waiter of every application condition.
void conditions_broadcast_all_locked();

// Whether a dispatch request waits to be run; the first form takes the gate.
bool dispatch_pending();
bool dispatch_pending_locked();
// Runs every pending request on the main thread; -1 on any other thread.
TAVIX_CALL int32_t poll_dispatch();

// Clock helpers in the native convention.
uint64_t monotonic_nanoseconds();
timespec to_timespec(uint64_t nanoseconds);
// The monotonic clock plus `nanoseconds`, as an absolute time for the timed
// waits: a step of the wall clock neither stretches nor cuts them short.
bool monotonic_deadline(uint64_t nanoseconds, timespec& deadline);
// Waits on `cond` with `mutex` held until `deadline` of monotonic_deadline;
// the result of pthread_cond_timedwait.
int wait_until(pthread_cond_t& cond, pthread_mutex_t& mutex, const timespec& deadline);
// Sleeps the whole time, resuming after signals; ends early on any other failure.
void sleep_through(timespec duration);

}  // namespace qorven
