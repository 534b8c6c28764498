// Main-thread dispatch: a fixed table of requests that the main fiber runs,
// in dispatch_poll and as the scheduler's main work.
#pragma once

#include <tavix/tavix.h>

#include <array>
#include <cstdint>

namespace qorven {

enum class DispatchState : uint32_t { free = 0, pending = 1, running = 2, done = 3 };

struct DispatchEntry {
  uint64_t id;
  DispatchState state;
  int32_t result;
  tavix_dispatch_work work;
  uint64_t a;
  uint64_t b;
  uint64_t data;
  uint32_t size;
};

constexpr uint32_t kDispatchEntryCount = 32;

extern std::array<DispatchEntry, kDispatchEntryCount> DispatchRequests;
extern uint64_t DispatchSequence;

// Drops every request; TavixRun calls it before a run.
void dispatch_clear_requests();

// Interface-table slots.
TAVIX_CALL uint64_t dispatch_submit(tavix_dispatch_work work, uint64_t a, uint64_t b, uint64_t data,
                                    uint32_t size);
TAVIX_CALL int32_t dispatch_wait(uint64_t id, uint32_t timeout_ms, int32_t* result);
TAVIX_CALL int32_t dispatch_poll();

}  // namespace qorven
