#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "failure.h"

extern char** environ;

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kStopGraceMilliseconds = 2000;

std::atomic<pid_t> ForwardedChild{-1};

void forward_signal(int signal_number) {
  pid_t child = ForwardedChild.load();
  if (child > 0)
    kill(child, signal_number);
}

// While waiting: what would end tavix goes to the program instead, so that
// tavix still cleans up after it.
class SignalsForwarded {
 public:
  explicit SignalsForwarded(pid_t child) {
    ForwardedChild.store(child);
    struct sigaction forward {};
    forward.sa_handler = forward_signal;
    sigemptyset(&forward.sa_mask);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTERM, &forward, &old_term_);
    sigaction(SIGHUP, &forward, &old_hup_);
    sigaction(SIGINT, &ignore, &old_int_);
  }
  ~SignalsForwarded() {
    sigaction(SIGTERM, &old_term_, nullptr);
    sigaction(SIGHUP, &old_hup_, nullptr);
    sigaction(SIGINT, &old_int_, nullptr);
    ForwardedChild.store(-1);
  }
  SignalsForwarded(const SignalsForwarded&) = delete;
  SignalsForwarded& operator=(const SignalsForwarded&) = delete;

 private:
  struct sigaction old_term_ {};
  struct sigaction old_hup_ {};
  struct sigaction old_int_ {};
};

std::vector<std::string> child_environment(const std::vector<std::string>& changes) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    size_t equals = text.find('=');
    if (equals != std::string::npos)
      variables[text.substr(0, equals)] = text;
  }
  for (const std::string& change : changes) {
    size_t equals = change.find('=');
    if (equals == std::string::npos)
      variables.erase(change);
    else
      variables[change.substr(0, equals)] = change;
  }
  std::vector<std::string> result;
  for (const auto& [name, text] : variables)
    result.push_back(text);
  return result;
}

std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> result;
  for (std::string& word : words)
    result.push_back(word.data());
  result.push_back(nullptr);
  return result;
}

void redirect(int target, const char* path, int flags) {
  int descriptor = open(path, flags, 0644);
  if (descriptor >= 0 && descriptor != target) {
    dup2(descriptor, target);
    close(descriptor);
  }
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void exec_child(const ProcessSpec& spec, char* const* argv, char* const* envp,
                             const char* program, int report) {
  // What tavix blocks or ignores while it waits is not the program's to inherit.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
    signal(signal_number, SIG_DFL);
  if (spec.streams != Streams::kInherited)
    redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
  if (spec.streams == Streams::kLogged || spec.streams == Streams::kDiscarded) {
    const char* out = spec.streams == Streams::kLogged ? spec.log.c_str() : "/dev/null";
    redirect(STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_APPEND);
    dup2(STDOUT_FILENO, STDERR_FILENO);
  }
  if (spec.ends_with_tavix)
    prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (spec.kept_descriptor >= 0)
    fcntl(spec.kept_descriptor, F_SETFD, 0);
  if (!spec.directory.empty() && chdir(spec.directory.c_str()) != 0) {
    int error = errno;
    (void)!write(report, &error, sizeof error);
    _exit(127);
  }
  execve(program, argv, envp);
  int error = errno;
  (void)!write(report, &error, sizeof error);
  _exit(127);
}

int status_of(int wait_status) {
  if (WIFSIGNALED(wait_status))
    return 128 + WTERMSIG(wait_status);
  return WEXITSTATUS(wait_status);
}

// Why a command cannot start. A copy or an unpacked archive may drop a
// file's execute bit: such a file is there, and is named so.
std::string not_runnable(const std::string& name) {
  std::error_code error;
  if (name.find('/') != std::string::npos && fs::is_regular_file(name, error))
    return name + ": is not executable (chmod +x " + name + ")";
  return "cannot run " + name + ": no such program";
}

}  // namespace

std::optional<fs::path> find_on_path(const std::string& name) {
  if (name.find('/') != std::string::npos)
    return access(name.c_str(), X_OK) == 0 ? std::optional<fs::path>(name) : std::nullopt;
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos)
      end = folders.size();
    fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
    std::error_code error;
    if (end > start && fs::is_regular_file(candidate, error) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

ChildProcess::ChildProcess(const ProcessSpec& spec) {
  std::optional<fs::path> program = find_on_path(spec.command.at(0));
  if (!program)
    throw Failure(not_runnable(spec.command[0]));
  std::vector<std::string> arguments = spec.command;
  std::vector<std::string> environment = child_environment(spec.environment);
  std::vector<char*> argv = pointers(arguments);
  std::vector<char*> envp = pointers(environment);
  std::string program_path = program->string();

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    throw Failure("cannot run " + spec.command[0] + ": " + std::strerror(errno));
  pid_ = fork();
  if (pid_ == 0)
    exec_child(spec, argv.data(), envp.data(), program_path.c_str(), report[1]);
  int error = errno;
  close(report[1]);
  // The report pipe closes on exec: nothing to read means it started.
  ssize_t got = pid_ < 0 ? 0 : read(report[0], &error, sizeof error);
  close(report[0]);
  if (pid_ < 0 || got == sizeof error) {
    if (pid_ > 0)
      waitpid(pid_, nullptr, 0);
    pid_ = -1;
    throw Failure("cannot run " + spec.command[0] + ": " + std::strerror(error));
  }
  exit_descriptor_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !status_)
    stop();
  if (exit_descriptor_ >= 0)
    close(exit_descriptor_);
}

int ChildProcess::wait() {
  if (status_)
    return *status_;
  SignalsForwarded forwarded(pid_);
  int wait_status = 0;
  while (waitpid(pid_, &wait_status, 0) < 0 && errno == EINTR) {
  }
  status_ = status_of(wait_status);
  return *status_;
}

std::optional<int> ChildProcess::wait_for(std::chrono::milliseconds limit) {
  if (status_ || exit_descriptor_ < 0)
    return wait();
  SignalsForwarded forwarded(pid_);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pollfd ended{exit_descriptor_, POLLIN, 0};
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int ready = ::poll(&ended, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (ready > 0)
      return wait();
    if (ready == 0 || errno != EINTR)
      return std::nullopt;
  }
}

std::optional<int> ChildProcess::poll_status() {
  if (status_)
    return status_;
  int wait_status = 0;
  if (waitpid(pid_, &wait_status, WNOHANG) == pid_)
    status_ = status_of(wait_status);
  return status_;
}

// A TAVIX application that polls hears SIGTERM as a request to quit (Escape),
// which it may ignore: after a grace period it is killed. The Linux host
// itself ends one that does not poll, by the signal, well within that time.
int ChildProcess::stop() {
  if (poll_status())
    return *status_;
  kill(pid_, SIGTERM);
  pollfd ended{exit_descriptor_, POLLIN, 0};
  if (exit_descriptor_ < 0 || ::poll(&ended, 1, kStopGraceMilliseconds) <= 0)
    kill(pid_, SIGKILL);
  return wait();
}

int run_process(const ProcessSpec& spec) {
  ChildProcess child(spec);
  if (!spec.time_limit)
    return child.wait();
  if (std::optional<int> status = child.wait_for(*spec.time_limit))
    return *status;
  child.stop();
  throw TimeLimitReached{};
}

}  // namespace tavix::cli
