// The fiber scheduler of the Windows host: every application thread is a
// fiber on the thread that called TavixRun, and fibers switch only inside
// schedule(). One set of tables per process, no locks.
#pragma once

#include <tavix/tavix.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "fiber.h"

namespace qorven {

using FailureReportFunction = TAVIX_CALL void (*)(const char* text);
using ClockFunction = TAVIX_CALL uint64_t (*)();
using IdleWaitFunction = TAVIX_CALL void (*)(uint32_t milliseconds);
using MainWorkFunction = TAVIX_CALL int32_t (*)();

enum class ThreadState : uint32_t { free = 0, runnable = 1, waiting = 3, finished = 4 };
enum class WaitKind : uint32_t { join = 0, mutex = 1, condition = 2, sleep = 3 };

struct ThreadSlot {
  platform::Fiber* fiber;
  uint64_t handle;
  tavix_thread_entry entry;
  void* argument;
  uint64_t result;
  ThreadState state;
  uint32_t join_target;
  int32_t joiner;
  WaitKind wait_kind;
  uint64_t wake_time;
  uint64_t wait_sequence;
  uint32_t wait_object;
  uint32_t interrupted;
};

constexpr uint32_t kThreadSlotCount = 16;
constexpr uint32_t kMainSlot = 0;
constexpr uint64_t kMainThreadHandle = 1;
constexpr uint64_t kGenerationLimit = (uint64_t{1} << 60) - 1;

extern std::array<ThreadSlot, kThreadSlotCount> Threads;
extern uint32_t Active;
extern uint32_t Current;
extern uint64_t Generation;
extern uint64_t WaitSequence;
extern uint32_t Converted;
extern ClockFunction ClockNow;
extern IdleWaitFunction IdleWait;
extern FailureReportFunction FailureReport;
extern MainWorkFunction MainWorkPoll;
extern std::atomic<uint32_t> MainWorkPending;

// Lifecycle, called by TavixRun with the table's text_write, time_ns and
// runtime_sleep.
int32_t thread_initialize(FailureReportFunction report, ClockFunction clock, IdleWaitFunction idle);
int32_t thread_cleanup();
void thread_main_work_configure(MainWorkFunction poll);
uint32_t thread_main_work_notify();
// The platform's default floating-point state (MXCSR 0x1F80, the x87 unit
// initialised), where application code begins: the entry and each worker.
void thread_reset_floating_point();

// Interface-table slots.
TAVIX_CALL tavix_handle thread_create(tavix_thread_entry entry, void* argument,
                                      uint32_t stack_size);
TAVIX_CALL int32_t thread_yield();
TAVIX_CALL int32_t thread_join(tavix_handle thread, uint64_t* result);
TAVIX_CALL tavix_handle thread_self();
TAVIX_CALL void thread_sleep(uint32_t milliseconds);

// Shared with the synchronisation objects.
int32_t schedule();
uint32_t wait_cycle(uint32_t slot);
void service_main_work();
void report_failure(const char* text);
// Reports "no active application" and returns false when the scheduler is off.
bool scheduler_active();

}  // namespace qorven
