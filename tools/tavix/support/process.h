// Starting the programs tavix runs (the build, the application, Wine, an X
// server) and waiting for them, with the exit status a shell would give.
#ifndef TAVIX_TOOLS_TAVIX_SUPPORT_PROCESS_H
#define TAVIX_TOOLS_TAVIX_SUPPORT_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavix::cli {

enum class Streams {
  kInherited,  // the program shares tavix's terminal or pipes
  kNoInput,    // as kInherited, but input from /dev/null (a debugger reads the terminal)
  kDiscarded,  // all three on /dev/null
  kLogged,     // input from /dev/null, output and errors into ProcessSpec::log
};

struct ProcessSpec {
  std::vector<std::string> command;  // the program (looked up on PATH) and its arguments
  // Changes to tavix's environment: "NAME=VALUE" sets, a bare "NAME" removes.
  std::vector<std::string> environment;
  Streams streams = Streams::kInherited;
  std::filesystem::path log;
  std::filesystem::path directory;  // where it runs; empty: here
  // Whether the program is sent SIGTERM when tavix ends, even killed, and
  // kept in a process group of its own, out of reach of the terminal's
  // Ctrl-C (for the servers tavix starts for itself).
  bool ends_with_tavix = false;
  // Under Wine, SIGINT ends a console program with status 0, as if it had
  // succeeded, and a windowed one not at all. With this set, tavix answers
  // a SIGINT it receives while waiting with SIGTERM to the program, and a
  // program that ends with 0 or by SIGTERM after tavix received SIGINT,
  // SIGTERM or SIGHUP ends with 128 + that signal.
  bool under_wine = false;
  // Extra descriptor the program keeps open under its own number (for an
  // X server's -displayfd); -1 for none.
  int kept_descriptor = -1;
  // When it runs longer, run_process ends it (see stop) and throws
  // TimeLimitReached; none: it may run for ever.
  std::optional<std::chrono::milliseconds> time_limit;
};

struct TimeLimitReached {};

// A started program. Ends it (see stop) if still running when destroyed.
class ChildProcess {
 public:
  // Throws Failure when the program cannot be started (not found, not
  // executable), naming it.
  explicit ChildProcess(const ProcessSpec& spec);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  // A descriptor that becomes readable when the program ends (for poll).
  int exit_descriptor() const { return exit_descriptor_; }
  // Blocks until the program ends; its exit status, or 128 + the signal
  // that ended it. SIGINT, SIGTERM and SIGHUP sent to tavix meanwhile are
  // passed on (see under_wine), but for a terminal's SIGINT, which the
  // program gets itself.
  int wait();
  // As wait, but for at most `limit`: nothing if it is still running then.
  std::optional<int> wait_for(std::chrono::milliseconds limit);
  // The status if it has ended, without blocking.
  std::optional<int> poll_status();
  // SIGTERM, SIGKILL if it has not ended 2 s later; its status.
  int stop();

 private:
  bool ends_within(std::chrono::milliseconds limit);
  // Keeps the status a shell would give for what waitpid reported.
  int ended(int wait_status);

  pid_t pid_ = -1;
  int exit_descriptor_ = -1;
  bool under_wine_ = false;
  int received_signal_ = 0;  // the first stop signal tavix got while waiting
  std::optional<int> status_;
};

// Starts the program and waits for it.
int run_process(const ProcessSpec& spec);

// The program's path if PATH has it.
std::optional<std::filesystem::path> find_on_path(const std::string& name);

}  // namespace tavix::cli

#endif
