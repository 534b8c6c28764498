// What the layer's threads, mutexes and conditions share. Their state is
// guarded by one host mutex, the gate, held only briefly and never while
// application code runs; whoever must wait sleeps on one of two host
// conditions with the gate and looks again when woken. So a program may
// have as many mutexes and conditions as memory allows, where the Windows
// host has 32 of each, and every host condition has one mutex, as the
// Windows host requires.
#ifndef TAVIX_STDC_THREAD_GATE_H
#define TAVIX_STDC_THREAD_GATE_H

#include <stdint.h>
#include <time.h>

#include "layer.h"

namespace tavix::stdc {

enum class Wake : uint8_t {
  kMutexReleased,       // some mutex became free
  kConditionSignalled,  // some condition was signalled
};

// Locks the gate, making it first if need be; false (errno-free) when the
// host cannot make it.
bool gate_enter();
void gate_leave();

// With the gate held: sleeps until `wake` is broadcast (or spuriously) and
// holds the gate again; false when the host ends the wait (it is stopping,
// or, on Windows, no thread could ever wake this one).
bool gate_wait(Wake wake);
void gate_broadcast(Wake wake);

// With the gate held: leaves it for about a millisecond and takes it
// again, for the timed waits, which the host's waits do not time.
void gate_pause();

// The caller's thread handle; 1 for the main thread.
tavix_handle current_handle();

// Whether `deadline` on `clock` has passed; false for an invalid time.
bool deadline_passed(clockid_t clock, const timespec& deadline);
bool valid_deadline(const timespec* deadline);

}  // namespace tavix::stdc

#endif
