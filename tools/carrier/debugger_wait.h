// A debugging session that attaches to the running program (tavix run
// --windows --debug) names a folder of its own in TAVIX_DEBUG_FOLDER: the
// carrier writes its process id there, as the file "pid", and waits until
// the file "attached" appears, which the debugger makes while it holds the
// program at its attach. So the application does not run ahead of the
// debugger's breakpoints.
#ifndef TAVIX_TOOLS_CARRIER_DEBUGGER_WAIT_H
#define TAVIX_TOOLS_CARRIER_DEBUGGER_WAIT_H

namespace tavix::carrier {

// Without the variable, at once; otherwise when attached, or after a
// minute without (the run then goes on undebugged).
void wait_for_attaching_debugger();

}  // namespace tavix::carrier

#endif
