// State and entry points the application runtime's files share.
#ifndef TAVIX_APP_RUNTIME_H
#define TAVIX_APP_RUNTIME_H

#include <setjmp.h>
#include <sys/types.h>

#include <tavix/application.h>

namespace tavix::app {

// The table of the running application; set by start.
extern const tavix_api* Api;
// Where abort, _exit and fatal heap errors return to; armed by start.
extern jmp_buf ExitTarget;

// Checks the table, runs constructors, main and destructors; the exit code.
int start(const tavix_api* table);

// Writes the message and ends the run with exit code 1.
[[noreturn]] void fail(const char* message);

// Writes the message while a run is on (outside one the table may be gone).
void write_message(const char* message);

// Console output as write(1, ...) gives it: text_write in pieces of at most
// 127 bytes; a zero byte stops it with EINVAL.
ssize_t console_write(const void* data, size_t length);

// One round of waiting for a lock whose holder never blocks in the host
// while it holds it: a pause, and now and then the turn offered in case the
// holder was preempted.
void wait_a_little(int& spins);

// Ends the run at once: start returns `status` (no destructors run here).
// On another thread than the run's, or outside a run, the process ends.
[[noreturn]] void end_run(int status);

// How the process ends where the run cannot return: set by a Linux process
// start, null where the file was started otherwise (the Windows carrier, an
// outside loader).
extern void (*ProcessExit)(int status) __attribute__((noreturn));

}  // namespace tavix::app

#endif
