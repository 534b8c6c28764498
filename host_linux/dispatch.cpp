// Main-thread dispatch queue: any thread submits work, the main thread runs
// it (newest first), the submitter collects the result.
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "host.h"
#include "record_store.h"
#include "workers.h"

namespace qorven {

// Broadcast whenever the queue changes, by a submission or a completion: the
// main thread's sleep waits on it for work, every dispatch_wait for its result.
pthread_cond_t MainDispatchReady = PTHREAD_COND_INITIALIZER;

namespace {

constexpr uint32_t kMaxDispatchRequests = 32;
constexpr uint64_t kNanosecondsPerMillisecond = 1000000;

// A request starts pending (done and running both 0), is running while its work executes, then
// done until collect unlinks and frees it. The queue owns it from enqueue on.
struct DispatchRequest {
  uint64_t id;
  tavix_dispatch_work work;
  uint64_t a;
  uint64_t b;
  uint64_t data;
  uint32_t size;
  int32_t result;
  uint32_t done;
  uint32_t running;
  DispatchRequest* next;
};

DispatchRequest* HostDispatchQueue = nullptr;
// Counts all queued requests, including running ones and done ones not yet collected, so 32
// uncollected results make further submits fail.
uint32_t HostDispatchCount = 0;
std::atomic<uint64_t> HostDispatchSequence{0};

bool is_pending(const DispatchRequest& request) {
  return request.done == 0 && request.running == 0;
}

// enqueue inserts at the head, so the first match is the newest pending request.
DispatchRequest* first_pending_locked() {
  for (DispatchRequest* r = HostDispatchQueue; r != nullptr; r = r->next) {
    if (is_pending(*r))
      return r;
  }
  return nullptr;
}

uint64_t next_request_id() {
  uint64_t id = HostDispatchSequence.fetch_add(1) + 1;
  // 0 is what submit_dispatch returns on failure, so it is skipped when the counter wraps.
  if (id == 0)
    id = HostDispatchSequence.fetch_add(1) + 1;
  return id;
}

// On false the request was not linked and still belongs to the caller, who frees it.
bool enqueue(DispatchRequest* request) {
  GateLock gate;
  if (HostDispatchCount == kMaxDispatchRequests)
    return false;
  request->next = HostDispatchQueue;
  HostDispatchQueue = request;
  ++HostDispatchCount;
  pthread_cond_broadcast(&MainDispatchReady);
  // A main thread waiting on any application condition must wake and serve it.
  conditions_broadcast_all_locked();
  return true;
}

TAVIX_CALL uint64_t submit_dispatch(tavix_dispatch_work work, uint64_t a, uint64_t b, uint64_t data,
                                    uint32_t size) {
  // data and size must both be zero or both be nonzero.
  if (work == nullptr || (data == 0) != (size == 0))
    return 0;
  auto* request = static_cast<DispatchRequest*>(std::calloc(1, sizeof(DispatchRequest)));
  if (request == nullptr)
    return 0;
  request->id = next_request_id();
  request->work = work;
  request->a = a;
  request->b = b;
  request->data = data;
  request->size = size;
  // Copied first, because once enqueued the request can be run and freed by other threads before
  // this function returns.
  uint64_t id = request->id;
  if (!enqueue(request)) {
    std::free(request);
    return 0;
  }
  return id;
}

// Marking the request as running under the gate keeps a nested poll_dispatch, called from the work
// itself, from starting it twice.
DispatchRequest* claim_next_pending() {
  GateLock gate;
  DispatchRequest* request = first_pending_locked();
  if (request != nullptr)
    request->running = 1;
  return request;
}

void complete(DispatchRequest* request, int32_t result) {
  GateLock gate;
  request->result = result;
  request->done = 1;
  request->running = 0;
  pthread_cond_broadcast(&MainDispatchReady);
}

enum class Lookup { kMissing, kCollected, kNotDone };

// Takes a done request off the queue and hands out its result.
Lookup collect(uint64_t id, int32_t& result) {
  DispatchRequest* request = nullptr;
  {
    GateLock gate;
    // Walking the links rather than the nodes lets the head and a later request be unlinked the
    // same way.
    DispatchRequest** link = &HostDispatchQueue;
    while (*link != nullptr && (*link)->id != id)
      link = &(*link)->next;
    if (*link == nullptr)
      return Lookup::kMissing;
    if ((*link)->done == 0)
      return Lookup::kNotDone;
    request = *link;
    *link = request->next;
    --HostDispatchCount;
  }
  // Already unlinked, so no other thread can find the request and the gate is no longer needed.
  result = request->result;
  std::free(request);
  return Lookup::kCollected;
}

bool deadline_reached(uint64_t deadline) {
  uint64_t now = monotonic_nanoseconds();
  // A failed clock reads as 0 and counts as expired, since the wait could otherwise go on without
  // end.
  return now == 0 || now >= deadline;
}

DispatchRequest* find_locked(uint64_t id) {
  DispatchRequest* request = HostDispatchQueue;
  while (request != nullptr && request->id != id)
    request = request->next;
  return request;
}

// Sleeps until the request is done or gone, until the deadline (monotonic
// nanoseconds), or, on the main thread, until there is work to serve.
void wait_for_change(uint64_t id, uint64_t deadline, bool main_thread) {
  const timespec until = to_timespec(deadline);
  GateLock gate;
  for (;;) {
    const DispatchRequest* request = find_locked(id);
    if (request == nullptr || request->done != 0 || (main_thread && dispatch_pending_locked()))
      return;
    if (wait_until(MainDispatchReady, WorkerGate, until) == ETIMEDOUT)
      return;
  }
}

// The main thread is the only one that runs requests, so while it waits it
// serves the queue itself; otherwise it could only ever wait out its timeout.
// Waiting blocks rather than spins: completions wake it.
int32_t wait_for_request(uint64_t id, uint32_t timeout, uint64_t deadline, int32_t* result,
                         bool main_thread) {
  for (;;) {
    int32_t value = 0;
    Lookup found = collect(id, value);
    if (found == Lookup::kMissing)
      return -1;
    if (found == Lookup::kCollected) {
      if (result != nullptr)
        record_store(result, value);
      return 1;
    }
    if (timeout == 0 || deadline_reached(deadline))
      return 0;
    if (main_thread && poll_dispatch() > 0)
      continue;
    wait_for_change(id, deadline, main_thread);
  }
}

TAVIX_CALL int32_t wait_dispatch(uint64_t id, uint32_t timeout, int32_t* result) {
  // Taken before worker_block_begin, so time spent there counts toward the timeout.
  uint64_t start = monotonic_nanoseconds();
  if (id == 0)
    return -1;
  bool worker = current_thread() != kMainThreadSlot;
  if (worker)
    worker_block_begin();
  uint64_t deadline = start + timeout * kNanosecondsPerMillisecond;
  int32_t status = wait_for_request(id, timeout, deadline, result, !worker);
  if (worker && worker_block_end() != 0)
    status = -1;
  return status;
}

}  // namespace

bool dispatch_pending_locked() {
  return first_pending_locked() != nullptr;
}

bool dispatch_pending() {
  GateLock gate;
  return dispatch_pending_locked();
}

// Returns how many requests ran, or -1 off the main thread. The gate is free while work runs, so
// work may submit more, and this same loop picks those up.
TAVIX_CALL int32_t poll_dispatch() {
  if (current_thread() != kMainThreadSlot)
    return -1;
  int32_t ran = 0;
  while (DispatchRequest* request = claim_next_pending()) {
    ++ran;
    complete(request, request->work(request->a, request->b, request->data, request->size));
  }
  return ran;
}

// Frees requests in whatever state they are, so no work may still be running. The list is detached
// under the gate and freed outside it.
void dispatch_discard_all() {
  DispatchRequest* list = nullptr;
  {
    GateLock gate;
    list = HostDispatchQueue;
    HostDispatchQueue = nullptr;
    HostDispatchCount = 0;
  }
  while (list != nullptr) {
    DispatchRequest* next = list->next;
    std::free(list);
    list = next;
  }
}

void dispatch_fill_table(tavix_api& api) {
  api.dispatch_submit = submit_dispatch;
  api.dispatch_wait = wait_dispatch;
  api.dispatch_poll = poll_dispatch;
}

}  // namespace qorven
