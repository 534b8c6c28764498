/*
 * Builds a throwaway Wine prefix with its own server and runs Windows programs in it as child
 * processes, whose output comes back through a pipe. The settings travel in this process's
 * environment, which wineserver and every child inherit, so the display and the prefix must be
 * settled before the server starts. A step that fails leaves the session not ready, and a
 * WineProgram made from it starts nothing. Programs should be gone before their session, whose end
 * stops the server and deletes the files.
 */
#include "wine_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "sdl_test_support.h"

namespace qorven::test {
namespace {

// Applies to one line at a time in read_line, and once more to the wait for the process in
// wait_for_exit.
constexpr auto kPatience = std::chrono::seconds(30);

// Keeps spaces and shell characters literal; the text must not contain a single quote itself.
std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

void use_prefix(const std::string& prefix) {
  setenv("WINEPREFIX", prefix.c_str(), 1);
  setenv("WINEDEBUG", "-all", 1);
  // The empty load order turns both DLLs off, so Wine does not offer to install Mono or Gecko.
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  // The same sound device that plays to nowhere as every other Wine run.
  const std::filesystem::path scripts =
      std::filesystem::path(tree_path("TAVIX_WINE_PREFIX_SCRIPT")).parent_path();
  // The final 0 keeps a configuration that the caller has already set.
  setenv("ALSA_CONFIG_PATH", (scripts / "wine-null-sound.conf").c_str(), 0);
}

// The tree's prefix is made once, under the same lock its test runner
// takes, and copied for this session's own server.
bool copy_tree_prefix(const std::string& copy) {
  const std::filesystem::path scripts =
      std::filesystem::path(tree_path("TAVIX_WINE_PREFIX_SCRIPT")).parent_path();
  return qorven::test::run_command("bash " + quoted((scripts / "wine-prefix-copy.sh").string()) +
                                   " " + quoted(tree_path("TAVIX_WINE_PREFIX")) + " " +
                                   quoted(copy)) == 0;
}

// Wine's helper processes inherit the streams of the process that starts
// the server: started here with every stream closed to /dev/null, they hold
// no test's pipe open.
bool start_server() {
  // The server is told to linger 120 seconds after its last client, so it outlives the gaps
  // between programs. The result is that of the second command, which starts up the prefix.
  return qorven::test::run_command(
             "wineserver -p 120 </dev/null >/dev/null 2>&1; "
             "wine cmd /c exit </dev/null >/dev/null 2>&1") == 0;
}

}  // namespace

std::string tree_path(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr ? value : "";
}

// Expects an absolute path: /tmp/p.exe becomes Z:\tmp\p.exe.
std::string windows_path(const std::string& path) {
  std::string windows = "Z:" + path;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

WineSession::WineSession(display with) {
  if (with == display::private_x_server) {
    x_ = std::make_unique<qorven::test::PrivateXServer>();
    if (!x_->running())
      return;
  } else {
    // Otherwise Wine would draw on the display the tests were started from.
    unsetenv("DISPLAY");
  }
  const std::filesystem::path scratch = qorven::test::scratch_dir();
  if (scratch.empty())
    return;
  // Set before the copy is tried, so that the destructor removes the scratch directory even if
  // copying fails.
  prefix_ = (scratch / "prefix").string();
  if (!copy_tree_prefix(prefix_))
    return;
  use_prefix(prefix_);
  ready_ = start_server();
}

// The folder lies beside the prefix and is deleted with it. Existing copies are skipped, so
// installing a program twice succeeds and gives the same path.
std::string WineSession::install(const std::string& program) const {
  const std::filesystem::path folder = std::filesystem::path(prefix_).parent_path() / "programs";
  const std::filesystem::path copy = folder / std::filesystem::path(program).filename();
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  std::filesystem::copy_file(tree_path("TAVIX_QORVEN_DLL"), folder / "qorven.dll",
                             std::filesystem::copy_options::skip_existing, failed);
  if (!failed)
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::skip_existing, failed);
  return failed ? std::string() : copy.string();
}

WineSession::~WineSession() {
  if (!prefix_.empty()) {
    // The second command waits until the server is gone, so that nothing writes to the prefix
    // while it is being deleted.
    qorven::test::run_command("wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1");
    std::filesystem::remove_all(std::filesystem::path(prefix_).parent_path());
  }
  unsetenv("WINEPREFIX");
}

WineProgram::WineProgram(const WineSession& session, const std::vector<std::string>& command) {
  int fds[2];
  if (!session.ready() || pipe(fds) != 0)
    return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDIN_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv{const_cast<char*>("wine")};
    for (const std::string& word : command)
      argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp("wine", argv.data());
    // Leaves without running the parent's exit handlers or flushing its copied buffers.
    _exit(127);
  }
  // While the parent held a write end, the pipe would never report its end.
  close(fds[1]);
  output_ = fds[0];
}

WineProgram::~WineProgram() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0)
    close(output_);
}

// One more line of output, or false at its end or after the patience.
bool WineProgram::read_line() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  pollfd readable{output_, POLLIN, 0};
  while (output_ >= 0 && std::chrono::steady_clock::now() < deadline) {
    // Short waits let the deadline be checked again; a timeout is no failure.
    if (poll(&readable, 1, 200) != 1)
      continue;
    char c;
    // At the end of the output, text without a newline stays in partial_ and does not become a
    // line. After a timeout, the next call continues it.
    if (read(output_, &c, 1) != 1)
      return false;
    if (c == '\n') {
      // Wine may end a console line with a carriage return.
      if (!partial_.empty() && partial_.back() == '\r')
        partial_.pop_back();
      lines_.push_back(std::move(partial_));
      partial_.clear();
      return true;
    }
    partial_ += c;
  }
  return false;
}

// Looks only at lines not read before; those it passes over stay in lines_.
bool WineProgram::wait_for_line(const std::string& line) {
  while (read_line()) {
    if (lines_.back() == line)
      return true;
  }
  return false;
}

int WineProgram::wait_for_exit() {
  // The output is drained first, since a program blocked on a full pipe would not end.
  while (read_line()) {
  }
  if (pid_ <= 0)
    return -1;
  int status = 0;
  for (auto deadline = std::chrono::steady_clock::now() + kPatience;
       std::chrono::steady_clock::now() < deadline;) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Already reaped, so the destructor must not signal this number again.
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    usleep(20000);
  }
  // Still running: pid_ is kept, and the destructor kills it.
  return -1;
}

finished_program run_to_end(const WineSession& session, const std::vector<std::string>& command) {
  WineProgram program(session, command);
  const int code = program.wait_for_exit();
  return {program.lines(), code};
}

}  // namespace qorven::test
