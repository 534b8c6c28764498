// Running an application under gdb: on Linux directly, under the Windows
// host through Wine's gdb server (winedbg --gdb), with the application's
// symbols loaded where the carrier mapped it.
#ifndef TAVIX_TOOLS_TAVIX_SUPPORT_DEBUGGER_H
#define TAVIX_TOOLS_TAVIX_SUPPORT_DEBUGGER_H

#include <filesystem>
#include <string>
#include <vector>

#include "application_file.h"
#include "process.h"
#include "wine_session.h"

namespace tavix::cli {

struct DebugOptions {
  // A file of gdb commands to run in batch mode; empty: gdb's prompt.
  std::filesystem::path commands;
};

// gdb on the Linux program `run` describes (its first word the program);
// gdb's exit status. Throws Failure when gdb is missing.
int debug_on_linux(const ProcessSpec& run, const DebugOptions& options);

// The Windows program of `run` under Wine, Wine's gdb server attached to
// it, and gdb connected with `file`'s symbols at the address the carrier is
// asked to map it at; stopped once the application is mapped, before it
// runs. The program's exit status (it runs on when gdb detaches). Throws
// Failure when gdb is missing, the program ends before the debugger can
// attach, or the server does not start.
int debug_on_windows(const WineSession& session, const WindowsRun& run, const ApplicationFile& file,
                     const DebugOptions& options);

}  // namespace tavix::cli

#endif
