// Worker threads under the turn: besides the main thread, at most one worker
// runs application code at a time, and the turn moves on in slot order.
#include <pthread.h>

#include <algorithm>
#include <cstdlib>

#include "host.h"
#include "record_store.h"
#include "workers.h"

namespace qorven {

// Guards the slot tables, the turn and the flags below. The sync code also takes it around its
// condition list and waiter counts.
pthread_mutex_t WorkerGate = PTHREAD_MUTEX_INITIALIZER;
// Shared by all waiting workers, each looking for its own slot, so changes are broadcast: a single
// signal could wake a worker whose turn it is not.
pthread_cond_t WorkerReady = PTHREAD_COND_INITIALIZER;

std::array<HostThread*, kThreadSlots> HostThreads{};
// Set from the reservation until the entry returns. WorkerRunnable is also cleared while the
// worker blocks in a host call, and the turn goes only to a slot with both set.
std::array<uint8_t, kThreadSlots> WorkerActive{};
std::array<uint8_t, kThreadSlots> WorkerRunnable{};
uint64_t WorkerTurn = kNoSlot;
// While zero, no worker enters application code, even with the turn; workers_release sets it when
// the main thread starts to wait.
uint32_t WorkersReleased = 0;
uint32_t WorkersStopping = 0;

namespace {

uint32_t ActiveWorkers = 0;
uint64_t ThreadGeneration = 0;

// A thread that thread_start did not set up counts as the main thread.
thread_local uint64_t CurrentThread = kMainThreadSlot;
thread_local uint64_t CurrentThreadHandle = kMainThreadSlot;

bool runnable_worker(uint64_t slot) {
  return WorkerActive[slot] != 0 && WorkerRunnable[slot] != 0;
}

// The slot after `slot` in cyclic order that may hold the turn; `slot`
// itself is the last candidate.
uint64_t next_worker(uint64_t slot) {
  // With slots 2 and 5 runnable, a search from 2 finds 5 here; one from 5 finds nothing and wraps
  // around to 2 below.
  for (uint64_t s = slot + 1; s < kThreadSlots; ++s) {
    if (runnable_worker(s))
      return s;
  }
  if (slot < kFirstWorkerSlot)
    return kNoSlot;
  for (uint64_t s = kFirstWorkerSlot; s <= std::min(slot, kThreadSlots - 1); ++s) {
    if (runnable_worker(s))
      return s;
  }
  return kNoSlot;
}

// Gate held. Does nothing when another slot has the turn, and a lone runnable worker gets its own
// turn back.
void pass_turn_locked(uint64_t slot) {
  if (WorkerTurn == slot)
    WorkerTurn = next_worker(slot);
}

// The worker in `slot` stops competing for turns: its entry returned, or it never started.
void retire_worker_locked(uint64_t slot) {
  // Both flags go before the turn is passed, or next_worker could pick this slot again.
  WorkerActive[slot] = 0;
  WorkerRunnable[slot] = 0;
  pass_turn_locked(slot);
  // The last worker out closes the release, so workers created later wait for a new one.
  if (--ActiveWorkers == 0) {
    WorkersReleased = 0;
    WorkerTurn = kNoSlot;
  }
  pthread_cond_broadcast(&WorkerReady);
}

HostThread* find_worker_locked(tavix_handle handle) {
  uint64_t slot = handle % kThreadSlots;
  if (slot < kFirstWorkerSlot)
    return nullptr;
  HostThread* record = HostThreads[slot];
  // The whole handle must match: a stale one can name a slot that a newer worker has taken.
  return record != nullptr && record->handle == handle ? record : nullptr;
}

bool reserve_slot(HostThread* record) {
  GateLock gate;
  if (WorkersStopping != 0)
    return false;
  uint64_t slot = kFirstWorkerSlot;
  // A finished worker keeps its slot until it is joined.
  while (slot < kThreadSlots && HostThreads[slot] != nullptr)
    ++slot;
  if (slot == kThreadSlots)
    return false;
  uint64_t generation = ++ThreadGeneration;
  HostThreads[slot] = record;
  ++ActiveWorkers;
  WorkerActive[slot] = 1;
  WorkerRunnable[slot] = 1;
  record->slot = slot;
  // Slot 3 in generation 2 gives 3 | 128 = 131. The modulo in find_worker_locked gets the 3 back
  // only while kThreadSlots divides 64.
  record->handle = slot | (generation << 6);
  // Holds off joins until publish_started has stored os_thread.
  record->joining = 1;
  return true;
}

void undo_reservation(HostThread* record) {
  GateLock gate;
  HostThreads[record->slot] = nullptr;
  retire_worker_locked(record->slot);
}

void publish_started(HostThread* record, pthread_t os_thread) {
  GateLock gate;
  record->os_thread = os_thread;
  record->joining = 0;
  pthread_cond_broadcast(&WorkerReady);
}

void* thread_start(void* argument) {
  auto* record = static_cast<HostThread*>(argument);
  CurrentThread = record->slot;
  CurrentThreadHandle = record->handle;
  fault_reports_worker(record->slot);
  uint64_t result = 0;
  // When the host is stopping, the entry is skipped and the result stays 0.
  if (worker_wait_turn() == 0)
    result = record->entry(record->argument);
  {
    GateLock gate;
    retire_worker_locked(CurrentThread);
  }
  return reinterpret_cast<void*>(result);
}

bool start_os_thread(HostThread* record, uint32_t stack_size, pthread_t& os_thread) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0)
    return false;
  // A size the system refuses leaves the default stack in place.
  if (stack_size != 0)
    pthread_attr_setstacksize(&attributes, stack_size);
  int status = pthread_create(&os_thread, &attributes, thread_start, record);
  pthread_attr_destroy(&attributes);
  return status == 0;
}

TAVIX_CALL tavix_handle thread_create(tavix_thread_entry entry, void* argument,
                                      uint32_t stack_size) {
  if (entry == nullptr)
    return 0;
  auto* record = static_cast<HostThread*>(std::calloc(1, sizeof(HostThread)));
  if (record == nullptr)
    return 0;
  record->entry = entry;
  record->argument = argument;
  if (!reserve_slot(record)) {
    std::free(record);
    return 0;
  }
  // Copied now, because another thread may join and free the record as soon as it is published.
  tavix_handle handle = record->handle;
  pthread_t os_thread;
  if (!start_os_thread(record, stack_size, os_thread)) {
    undo_reservation(record);
    std::free(record);
    return 0;
  }
  publish_started(record, os_thread);
  return handle;
}

// On the main thread, whose slot is never active, this returns without waiting.
TAVIX_CALL int32_t thread_yield() {
  {
    GateLock gate;
    pass_turn_locked(current_thread());
    pthread_cond_broadcast(&WorkerReady);
  }
  return worker_wait_turn();
}

// Claims the record for a join; null when the handle names no joinable worker.
HostThread* begin_join(tavix_handle handle) {
  GateLock gate;
  HostThread* record = find_worker_locked(handle);
  // Refuses a second concurrent join and a worker joining itself, which could never finish.
  if (record == nullptr || record->joining != 0 || handle == current_thread_handle()) {
    return nullptr;
  }
  record->joining = 1;
  return record;
}

int32_t finish_join(HostThread* record, bool joined) {
  {
    GateLock gate;
    if (joined) {
      // Cleared under the gate before the record is freed, so no lookup can reach freed memory.
      HostThreads[record->slot] = nullptr;
    } else {
      record->joining = 0;
    }
    pthread_cond_broadcast(&WorkerReady);
  }
  if (!joined)
    return -1;
  std::free(record);
  return 0;
}

TAVIX_CALL int32_t thread_join(tavix_handle handle, uint64_t* result) {
  HostThread* record = begin_join(handle);
  if (record == nullptr)
    return -1;
  bool worker = current_thread() != kMainThreadSlot;
  // The joiner gives up the turn first; otherwise the worker it waits for might never run.
  if (worker)
    worker_block_begin();
  workers_release();
  void* exit_value = nullptr;
  // Waits without the gate, which the ending worker needs to retire.
  bool joined = pthread_join(record->os_thread, &exit_value) == 0;
  if (joined && result != nullptr)
    record_store(result, reinterpret_cast<uint64_t>(exit_value));
  int32_t status = finish_join(record, joined);
  if (worker)
    worker_block_end();
  return status;
}

TAVIX_CALL tavix_handle thread_self() {
  return current_thread_handle();
}

}  // namespace

uint64_t current_thread() {
  return CurrentThread;
}
uint64_t current_thread_handle() {
  return CurrentThreadHandle;
}

bool workers_stopping() {
  GateLock gate;
  return WorkersStopping != 0;
}

int32_t worker_wait_turn() {
  uint64_t slot = current_thread();
  GateLock gate;
  if (WorkersStopping != 0)
    return -1;
  for (;;) {
    if (WorkerActive[slot] == 0)
      return 0;
    if (WorkersReleased != 0 && WorkerTurn == slot)
      return 0;
    // Sleeping lets go of the gate; the loop checks again because a broadcast wakes workers whose
    // turn has not come.
    pthread_cond_wait(&WorkerReady, &WorkerGate);
    if (WorkersStopping != 0)
      return -1;
  }
}

void worker_block_begin() {
  uint64_t slot = current_thread();
  GateLock gate;
  WorkerRunnable[slot] = 0;
  pass_turn_locked(slot);
  pthread_cond_broadcast(&WorkerReady);
}

int32_t worker_block_end() {
  uint64_t slot = current_thread();
  {
    GateLock gate;
    WorkerRunnable[slot] = 1;
    // If every worker was blocked, nobody holds the turn and no pass would revive it, so the first
    // one back takes it.
    if (WorkerTurn == kNoSlot)
      WorkerTurn = slot;
    pthread_cond_broadcast(&WorkerReady);
  }
  return worker_wait_turn();
}

// Gate held. A turn already given out is left alone, so repeated calls are harmless; the caller
// must broadcast.
void workers_release_locked() {
  WorkersReleased = 1;
  if (WorkerTurn == kNoSlot)
    WorkerTurn = next_worker(kMainThreadSlot);
}

void workers_release() {
  GateLock gate;
  workers_release_locked();
  pthread_cond_broadcast(&WorkerReady);
}

void threads_fill_table(tavix_api& api) {
  api.thread_create = thread_create;
  api.thread_yield = thread_yield;
  api.thread_join = thread_join;
  api.thread_self = thread_self;
}

}  // namespace qorven
