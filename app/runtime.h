// State and entry points the application runtime's files share.
#ifndef TAVIX_APP_RUNTIME_H
#define TAVIX_APP_RUNTIME_H

#include <setjmp.h>

#include <tavix/application.h>

namespace tavix_app {

// The table of the running application; set by start.
extern const tavix_api* Api;
// Where abort, _exit and fatal heap errors return to; armed by start.
extern jmp_buf ExitTarget;

// Checks the table, runs constructors, main and destructors; the exit code.
int start(const tavix_api* table);

// Writes the message and ends the run with exit code 1.
[[noreturn]] void fail(const char* message);

}  // namespace tavix_app

#endif
