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
std::atomic<bool> ChildUnderWine{false};
std::atomic<int> ReceivedSignal{0};

void forward_signal(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  int none = 0;
  ReceivedSignal.compare_exchange_strong(none, signal_number);
  pid_t child = ForwardedChild.load();
  if (child > 0 && signal_number == SIGINT && ChildUnderWine.load())
    kill(child, SIGTERM);
  // A terminal sends its Ctrl-C to its whole foreground group: the
  // program has it already, and a second one would be a second press.
  else if (child > 0 && !(signal_number == SIGINT && info->si_code == SI_KERNEL))
    kill(child, signal_number);
  errno = saved_errno;
}

// While waiting: what would end tavix goes to the program instead, so that
// tavix still cleans up after it, and the first such signal is kept in
// `received`.
class SignalsForwarded {
 public:
  SignalsForwarded(pid_t child, bool under_wine, int& received) : received_(received) {
    ReceivedSignal.store(0);
    ChildUnderWine.store(under_wine);
    ForwardedChild.store(child);
    struct sigaction forward {};
    forward.sa_sigaction = forward_signal;
    forward.sa_flags = SA_SIGINFO;
    sigemptyset(&forward.sa_mask);
    sigaction(SIGTERM, &forward, &old_term_);
    sigaction(SIGHUP, &forward, &old_hup_);
    sigaction(SIGINT, &forward, &old_int_);
  }
  ~SignalsForwarded() {
    sigaction(SIGTERM, &old_term_, nullptr);
    sigaction(SIGHUP, &old_hup_, nullptr);
    sigaction(SIGINT, &old_int_, nullptr);
    ForwardedChild.store(-1);
    if (received_ == 0)
      received_ = ReceivedSignal.load();
  }
  SignalsForwarded(const SignalsForwarded&) = delete;
  SignalsForwarded& operator=(const SignalsForwarded&) = delete;

 private:
  int& received_;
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
  if (spec.ends_with_tavix) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    setpgid(0, 0);
  }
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

ChildProcess::ChildProcess(const ProcessSpec& spec) : under_wine_(spec.under_wine) {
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
  int wait_status = 0;
  {
    SignalsForwarded forwarded(pid_, under_wine_, received_signal_);
    while (waitpid(pid_, &wait_status, 0) < 0 && errno == EINTR) {
    }
  }
  return ended(wait_status);
}

std::optional<int> ChildProcess::wait_for(std::chrono::milliseconds limit) {
  if (status_ || exit_descriptor_ < 0)
    return wait();
  if (!ends_within(limit))
    return std::nullopt;
  return wait();  // it has ended: this does not block
}

bool ChildProcess::ends_within(std::chrono::milliseconds limit) {
  SignalsForwarded forwarded(pid_, under_wine_, received_signal_);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pollfd ended{exit_descriptor_, POLLIN, 0};
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int ready = ::poll(&ended, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (ready > 0)
      return true;
    if (ready == 0 || errno != EINTR)
      return false;
  }
}

std::optional<int> ChildProcess::poll_status() {
  if (status_)
    return status_;
  int wait_status = 0;
  if (waitpid(pid_, &wait_status, WNOHANG) == pid_)
    ended(wait_status);
  return status_;
}

int ChildProcess::ended(int wait_status) {
  // What a program under Wine that a stop signal ended shows: status 0, or
  // the SIGTERM tavix sent it.
  const bool quiet_end =
      WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) == SIGTERM : WEXITSTATUS(wait_status) == 0;
  if (under_wine_ && received_signal_ != 0 && quiet_end)
    status_ = 128 + received_signal_;
  else if (WIFSIGNALED(wait_status))
    status_ = 128 + WTERMSIG(wait_status);
  else
    status_ = WEXITSTATUS(wait_status);
  return *status_;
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
