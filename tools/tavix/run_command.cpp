// tavix run [--windows] [--debug [--debugger-commands FILE]] APP [ARG...]:
// runs an application, the Linux file directly or under the Windows host
// (under Wine, packed if needed); the exit status is the application's, or
// with --debug gdb's, which runs it.
#include <memory>
#include <string>
#include <vector>

#include "application_file.h"
#include "commands.h"
#include "debugger.h"
#include "failure.h"
#include "process.h"
#include "sdk_layout.h"
#include "windows_program.h"
#include "wine_session.h"

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

struct RunOptions {
  std::string application;
  bool windows = false;
  bool debug = false;
  DebugOptions debugger;
};

// Builds the command as the application's path followed by its arguments, then runs it directly or
// under gdb.
int run_on_linux(const ApplicationFile& file, const std::vector<std::string>& arguments,
                 const RunOptions& options) {
  if (file.kind == FileKind::kPackedProgram)
    throw Failure(file.path.string() + ": is a packed Windows program: run it with --windows");
  ProcessSpec spec;
  // An absolute path names the same file whatever the working directory is, and is not looked up
  // in PATH as a bare "demo" could be.
  spec.command = {fs::absolute(file.path).string()};
  spec.command.insert(spec.command.end(), arguments.begin(), arguments.end());
  // An application finds libqorven.so beside it; one standing alone gets
  // this SDK's.
  std::error_code error;
  // For a bare name such as "demo" the parent path is empty, so this looks in the current
  // directory, where the file itself is. A failed lookup counts as no library beside it.
  if (!fs::exists(file.path.parent_path() / "libqorven.so", error))
    spec.environment = {"LD_LIBRARY_PATH=" +
                        SdkLayout::of_this_program().host_library().parent_path().string()};
  return options.debug ? debug_on_linux(spec, options.debugger) : run_process(spec);
}

// The Windows program is placed in the session's scratch folder, so the session has to exist
// before the program and stay alive until the run has ended, as its scope ensures.
int run_on_windows(const ApplicationFile& file, const std::vector<std::string>& arguments,
                   const RunOptions& options) {
  SdkLayout sdk = SdkLayout::of_this_program();
  WineSession session(sdk);
  WindowsRun run;
  run.program = windows_program_for(file, sdk, session.scratch() / "program");
  run.arguments = arguments;
  return options.debug ? debug_on_windows(session, run, file, options.debugger) : session.run(run);
}

// The file is read and checked before either path is taken, so a damaged one is refused before a
// Wine session is set up.
int run(const RunOptions& options, const std::vector<std::string>& arguments) {
  ApplicationFile file = read_application_file(options.application);
  return options.windows ? run_on_windows(file, arguments, options)
                         : run_on_linux(file, arguments, options);
}

}  // namespace

// Arguments after APP belong to the application, so this command's own flags must stand before it:
// in "run demo --debug" the flag goes to demo.
void add_run_command(CommandLine& line) {
  auto options = std::make_shared<RunOptions>();
  CLI::App* command = line.add(
      "run", "Run an application (ARG... after APP go to it); the exit status is its own",
      [options, &line] { return run(*options, line.passed_on()); }, PassOn::kAfterFirstPositional);
  command->add_option("APP", options->application, "The application file, or a packed APP.exe")
      ->required();
  command->add_flag("--windows", options->windows,
                    "Under the Windows host: packs APP if needed and runs it under Wine, with a "
                    "private X server when DISPLAY is unset");
  CLI::Option* debug = command->add_flag(
      "--debug", options->debug,
      "Under gdb: on Linux the program itself; with --windows the program under "
      "Wine's gdb server, stopped once the application is mapped, its symbols loaded");
  // needs(debug) makes the parser refuse a command file without --debug, where run would otherwise
  // ignore it.
  command
      ->add_option("--debugger-commands", options->debugger.commands,
                   "With --debug: run gdb in batch mode with this file's commands")
      ->check(CLI::ExistingFile)
      ->needs(debug);
}

}  // namespace tavix::cli
