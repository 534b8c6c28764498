// Main-thread dispatch on the fiber scheduler.
#include "dispatch.h"

#include "thread.h"

namespace qorven {

std::array<DispatchEntry, kDispatchEntryCount> DispatchRequests{};
uint64_t DispatchSequence = 0;

namespace {

constexpr uint64_t kNanosecondsPerMillisecond = 1000000;

DispatchEntry* free_entry() {
  for (DispatchEntry& entry : DispatchRequests) {
    if (entry.state == DispatchState::free) {
      return &entry;
    }
  }
  return nullptr;
}

DispatchEntry* find_request(uint64_t id) {
  for (DispatchEntry& entry : DispatchRequests) {
    if (entry.state != DispatchState::free && entry.id == id) {
      return &entry;
    }
  }
  return nullptr;
}

uint64_t next_dispatch_id() {
  ++DispatchSequence;
  if (DispatchSequence == 0) {
    DispatchSequence = 1;
  }
  return DispatchSequence;
}

// The scheduler's clock is the table's time_ns; before the scheduler ever
// ran there is none, and then nothing could complete a request anyway.
uint64_t clock_now() {
  return ClockNow != nullptr ? ClockNow() : 0;
}

}  // namespace

void dispatch_clear_requests() {
  DispatchRequests.fill(DispatchEntry{});
}

TAVIX_CALL uint64_t dispatch_submit(tavix_dispatch_work work, uint64_t a, uint64_t b, uint64_t data,
                                    uint32_t size) {
  if (work == nullptr || (data == 0) != (size == 0)) {
    return 0;
  }
  DispatchEntry* entry = free_entry();
  if (entry == nullptr) {
    return 0;
  }
  *entry = DispatchEntry{next_dispatch_id(), DispatchState::pending, 0, work, a, b, data, size};
  thread_main_work_notify();
  return entry->id;
}

TAVIX_CALL int32_t dispatch_wait(uint64_t id, uint32_t timeout_ms, int32_t* result) {
  if (id == 0) {
    return -1;
  }
  const uint64_t start = clock_now();
  const uint64_t timeout = uint64_t{timeout_ms} * kNanosecondsPerMillisecond;
  for (;;) {
    DispatchEntry* entry = find_request(id);
    if (entry == nullptr) {
      return -1;
    }
    if (entry->state == DispatchState::done) {
      const int32_t value = entry->result;
      *entry = DispatchEntry{};
      if (result != nullptr) {
        *result = value;
      }
      return 1;
    }
    // Elapsed time, not an absolute deadline, so a clock near its wrap
    // cannot end the wait early.
    if (timeout_ms == 0 || clock_now() - start >= timeout) {
      return 0;
    }
    // Without a scheduler nothing will ever run the request.
    if (thread_yield() != 0) {
      return 0;
    }
  }
}

TAVIX_CALL int32_t dispatch_poll() {
  if (thread_self() != kMainThreadHandle) {
    return -1;
  }
  int32_t count = 0;
  for (DispatchEntry& entry : DispatchRequests) {
    if (entry.state != DispatchState::pending) {
      continue;
    }
    entry.state = DispatchState::running;
    entry.result = entry.work(entry.a, entry.b, entry.data, entry.size);
    entry.state = DispatchState::done;
    ++count;
  }
  return count;
}

}  // namespace qorven
