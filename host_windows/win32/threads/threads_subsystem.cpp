// The scheduler, its mutexes and conditions and the main-thread dispatch
// queue: their slots, and the scheduler's life around the entry.
#include "clock.h"
#include "console.h"
#include "dispatch.h"
#include "host_run.h"
#include "sync.h"
#include "thread.h"

namespace qorven {
namespace {

bool threads_fill_table(HostRun& run) {
  dispatch_clear_requests();
  tavix_api& api = run.api;
  api.thread_create = thread_create;
  api.thread_yield = thread_yield;
  api.thread_join = thread_join;
  api.thread_self = thread_self;
  api.mutex_create = thread_mutex_create;
  api.mutex_destroy = thread_mutex_destroy;
  api.mutex_lock = thread_mutex_lock;
  api.mutex_unlock = thread_mutex_unlock;
  api.condition_create = thread_condition_create;
  api.condition_destroy = thread_condition_destroy;
  api.condition_wait = thread_condition_wait;
  api.condition_signal = thread_condition_signal;
  api.condition_broadcast = thread_condition_broadcast;
  api.dispatch_submit = dispatch_submit;
  api.dispatch_wait = dispatch_wait;
  api.dispatch_poll = dispatch_poll;
  return true;
}

bool threads_run_start(HostRun& run) {
  // Whatever the program that carries the application did before.
  thread_reset_floating_point();
  if (thread_initialize(text_write, time_ns, runtime_sleep) != 0)
    return false;
  thread_main_work_configure(dispatch_poll);
  run.api.runtime_sleep = thread_sleep;
  return true;
}

// A scheduler that fails to stop fails the run; the rest of the host still
// ends, since every fiber runs on this one thread.
Ending threads_run_end(HostRun&) {
  if (!Active)
    return Ending::ended;
  const bool stopped = thread_cleanup() == 0;
  thread_main_work_configure(nullptr);
  return stopped ? Ending::ended : Ending::failed;
}

}  // namespace

extern const HostSubsystem ThreadsSubsystem{nullptr, threads_fill_table, threads_run_start,
                                            threads_run_end};

}  // namespace qorven
