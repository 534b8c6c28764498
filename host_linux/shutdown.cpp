// Stopping the application's workers when the entry has returned: every
// worker is woken, then joined against one 2-second deadline on the
// monotonic clock.
#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host.h"
#include "workers.h"

namespace qorven {
namespace {

// Stops the workers in two steps: a stop flag and wake-ups get them out of their waits, then they
// are joined slot by slot until the table is empty. WorkerGate guards the slots and is released
// during each join, so the table is scanned again from the start after every success. A failed
// join or a passed deadline ends the shutdown with false and leaves the remaining records in
// place. The flag stays set until workers_allow clears it for another run.
constexpr uint64_t kShutdownNanoseconds = 2000000000;

void report_timeout(const HostThread& record, uint64_t slot, int status) {
  std::fprintf(stderr,
               "TAVIX Linux runtime worker shutdown timeout: handle=%llu slot=%llu status=%d\n",
               static_cast<unsigned long long>(record.handle),
               static_cast<unsigned long long>(slot), status);
}

void report_joins_in_progress_locked() {
  for (uint64_t slot = kFirstWorkerSlot; slot < kThreadSlots; ++slot) {
    const HostThread* record = HostThreads[slot];
    if (record == nullptr)
      continue;
    std::fprintf(stderr,
                 "TAVIX Linux runtime worker shutdown timeout: handle=%llu slot=%llu "
                 "join-in-progress\n",
                 static_cast<unsigned long long>(record->handle),
                 static_cast<unsigned long long>(slot));
  }
}

// Makes every turn wait and every condition wait of a worker return.
void begin_stopping() {
  GateLock gate;
  // Set before the wake-ups, so that a woken thread already finds the flag when it looks.
  WorkersStopping = 1;
  workers_release_locked();
  conditions_broadcast_all_locked();
  pthread_cond_broadcast(&WorkerReady);
}

// Gate held. Waits for the worker in `slot` to leave its entry, which it
// announces on WorkerReady; 0, or ETIMEDOUT at the deadline. The system's
// timed join would count on the wall clock.
int wait_for_retirement_locked(uint64_t slot, const timespec& deadline) {
  while (WorkerActive[slot] != 0) {
    if (wait_until(WorkerReady, WorkerGate, deadline) == ETIMEDOUT && WorkerActive[slot] != 0)
      return ETIMEDOUT;
  }
  return 0;
}

// Gate held on entry and on return. Joins the worker in `slot`; false when
// the join failed, after reporting it.
bool join_worker_locked(uint64_t slot, const timespec& deadline) {
  HostThread* record = HostThreads[slot];
  record->joining = 1;
  pthread_t os_thread = record->os_thread;
  int status = wait_for_retirement_locked(slot, deadline);
  if (status == 0) {
    // A retired worker only returns from its thread: this join is short.
    pthread_mutex_unlock(&WorkerGate);
    status = pthread_join(os_thread, nullptr);
    pthread_mutex_lock(&WorkerGate);
  }
  bool still_ours = HostThreads[slot] == record;
  if (status == 0 && still_ours) {
    HostThreads[slot] = nullptr;
    pthread_cond_broadcast(&WorkerReady);
    pthread_mutex_unlock(&WorkerGate);
    std::free(record);
    pthread_mutex_lock(&WorkerGate);
    return true;
  }
  if (still_ours)
    record->joining = 0;
  pthread_cond_broadcast(&WorkerReady);
  report_timeout(*record, slot, status != 0 ? status : EINVAL);
  return false;
}

enum class Scan { kEmpty, kJoinedOne, kOnlyPending, kFailed };

// Gate held. Joins the first worker that nobody else is joining.
Scan scan_workers_locked(const timespec& deadline) {
  bool pending = false;
  for (uint64_t slot = kFirstWorkerSlot; slot < kThreadSlots; ++slot) {
    HostThread* record = HostThreads[slot];
    if (record == nullptr)
      continue;
    if (record->joining != 0) {
      pending = true;
      continue;
    }
    // Returns after one join because the gate was open meanwhile and slots already passed may have
    // changed.
    return join_worker_locked(slot, deadline) ? Scan::kJoinedOne : Scan::kFailed;
  }
  return pending ? Scan::kOnlyPending : Scan::kEmpty;
}

bool join_all_workers(const timespec& deadline) {
  pthread_mutex_lock(&WorkerGate);
  for (;;) {
    switch (scan_workers_locked(deadline)) {
      case Scan::kJoinedOne:
        continue;
      case Scan::kFailed:
        pthread_mutex_unlock(&WorkerGate);
        return false;
      case Scan::kEmpty:
        WorkersReleased = 0;
        WorkerTurn = kNoSlot;
        pthread_mutex_unlock(&WorkerGate);
        return true;
      case Scan::kOnlyPending:
        if (wait_until(WorkerReady, WorkerGate, deadline) == ETIMEDOUT) {
          report_joins_in_progress_locked();
          pthread_mutex_unlock(&WorkerGate);
          return false;
        }
        continue;
    }
  }
}

}  // namespace

void workers_allow() {
  GateLock gate;
  WorkersStopping = 0;
}

bool workers_shutdown() {
  timespec deadline;
  if (!monotonic_deadline(kShutdownNanoseconds, deadline)) {
    std::fputs("TAVIX Linux runtime cannot establish worker shutdown deadline\n", stderr);
    return false;
  }
  begin_stopping();
  return join_all_workers(deadline);
}

}  // namespace qorven
