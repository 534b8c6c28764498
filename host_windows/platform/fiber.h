// Fibers: the seven operations the scheduler needs from the platform. On
// Windows they map one to one onto the system's fiber calls; on Linux they
// are our own stack switch.
#pragma once

#include <cstddef>

namespace qorven::platform {

struct Fiber;

// Start routine of a created fiber. It must never return: a fiber ends by
// switching away for good and being deleted by another fiber.
using FiberStart = void (*)(void* parameter);

// True when the calling thread has been converted into a fiber.
bool fiber_is_thread_a_fiber();

// Turns the calling thread into a fiber; null if it already is one.
// `switch_float` makes switches save and restore the floating-point control
// state (MXCSR and x87 control word) of this fiber.
Fiber* fiber_convert_thread(bool switch_float);

// The running fiber of the calling thread, null when it is not a fiber.
Fiber* fiber_current();

// A fiber whose stack holds at least max(commit, reserve) bytes (rounded up
// to whole pages; 0 and 0 give 1 MiB) above a guard page. Null on failure.
Fiber* fiber_create(std::size_t commit, std::size_t reserve, bool switch_float, FiberStart start,
                    void* parameter);

// Suspends the running fiber and resumes `to`. Does nothing when the thread
// is not a fiber, `to` is null or `to` is already running.
void fiber_switch(Fiber* to);

// Releases a created fiber. Refuses (false) a null fiber, the running one
// and a converted thread (that one goes with fiber_convert_back).
bool fiber_delete(Fiber* fiber);

// Turns the converted thread back into a plain thread. False when the thread
// is not a fiber or a created fiber is running on it.
bool fiber_convert_back();

}  // namespace qorven::platform
