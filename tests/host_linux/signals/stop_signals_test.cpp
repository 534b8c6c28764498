// SIGINT and SIGTERM sent to a real application process: one that polls
// gets Escape and ends with its own code; one that does not poll ends by the
// signal after the grace period; a second signal ends it at once, unless it
// comes with the first (the same request sent twice). Every wait is for
// something the process does, bounded generously.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kPatience{60000};
// Far longer than any wait of a test: a process that ends within the
// patience was not ended by the grace running out.
constexpr char kLongGrace[] = "TAVIX_SIGNAL_GRACE_MS=600000";

// ThreadSanitizer holds a handler back until the thread the signal reached
// passes through one of the sanitizer's interceptors: a read that the signal
// restarts never does, nor, now and then, a host thread waiting on a futex of
// its own, so the host may never hear of the signal (about 1 run in 60 on two
// loaded cores). The rows that wait for the grace to run out are left to the
// other trees there; those that insist with a second signal still run.
#ifdef __SANITIZE_THREAD__
constexpr bool kHandlersWaitForInterceptors = true;
#else
constexpr bool kHandlersWaitForInterceptors = false;
#endif

struct Ending {
  bool signalled = false;
  int value = -1;  // exit code, or the signal that ended the process
};

// The probe in a process of its own, its standard input a pipe nobody
// writes to and its standard output read here.
class ProbeRun {
 public:
  ProbeRun(const std::string& mode, const char* environment, bool ignore_sigint) {
    int output[2], input[2];
    if (pipe(output) != 0 || pipe(input) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(input[0], STDIN_FILENO);
      dup2(output[1], STDOUT_FILENO);
      for (int descriptor : {output[0], output[1], input[0], input[1]})
        close(descriptor);
      exec_probe(mode, environment, ignore_sigint);
    }
    close(output[1]);
    close(input[0]);
    output_ = output[0];
    input_ = input[1];
  }
  ~ProbeRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(output_);
    close(input_);
  }
  ProbeRun(const ProbeRun&) = delete;
  ProbeRun& operator=(const ProbeRun&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& output() const { return text_; }

  // Until the output holds `line`; false when it ends first or takes too long.
  bool wait_for_line(const std::string& line) {
    const auto deadline = Clock::now() + kPatience;
    while (text_.find(line + "\n") == std::string::npos) {
      if (!read_more(deadline))
        return false;
    }
    return true;
  }

  // Until the process has ended (its output closes), then how it ended;
  // nothing when it is still running after `patience`.
  std::optional<Ending> wait_for_end(milliseconds patience = kPatience) {
    const auto deadline = Clock::now() + patience;
    while (read_more(deadline)) {
    }
    int status = 0;
    if (!output_closed_ || waitpid(pid_, &status, 0) != pid_)
      return std::nullopt;
    pid_ = -1;
    if (WIFSIGNALED(status))
      return Ending{true, WTERMSIG(status)};
    return Ending{false, WEXITSTATUS(status)};
  }

  // Sends `signal_number` again and again until the process ends: one that
  // comes too soon after the first counts as the first sent twice.
  std::optional<Ending> insist(int signal_number) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      if (kill(pid_, signal_number) != 0)
        return std::nullopt;
      if (std::optional<Ending> ending = wait_for_end(milliseconds(50)))
        return ending;
    }
    return std::nullopt;
  }

  // A signal mask line of /proc/PID/status ("SigIgn:", "SigCgt:").
  std::optional<uint64_t> status_mask(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind(field, 0) == 0)
        return std::strtoull(line.c_str() + field.size(), nullptr, 16);
    }
    return std::nullopt;
  }

  static uint64_t signal_bit(int signal_number) { return uint64_t{1} << (signal_number - 1); }

 private:
  // In the child: only what is safe between fork and exec.
  [[noreturn]] static void exec_probe(const std::string& mode, const char* environment,
                                      bool ignore_sigint) {
    if (environment != nullptr)
      putenv(const_cast<char*>(environment));
    // Under a preloaded sanitizer runtime a sound server's client can hang.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A sanitized host library needs its runtime loaded before the
    // application, which is never instrumented.
    if (*SIGNAL_PROBE_PRELOAD != '\0')
      setenv("LD_PRELOAD", SIGNAL_PROBE_PRELOAD, 1);
    // As a shell starts a background job.
    signal(SIGINT, ignore_sigint ? SIG_IGN : SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    execl(SIGNAL_PROBE_PATH, SIGNAL_PROBE_PATH, mode.c_str(), nullptr);
    _exit(127);
  }

  // False at the end of the output or at the deadline.
  bool read_more(Clock::time_point deadline) {
    pollfd readable{output_, POLLIN, 0};
    for (;;) {
      const int64_t left =
          std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
      if (left <= 0)
        return false;
      if (poll(&readable, 1, static_cast<int>(std::min<int64_t>(left, 1000))) != 1)
        continue;
      char buffer[256];
      const ssize_t got = read(output_, buffer, sizeof buffer);
      if (got <= 0) {
        output_closed_ = true;
        return false;
      }
      text_.append(buffer, static_cast<size_t>(got));
      return true;
    }
  }

  pid_t pid_ = -1;
  int output_ = -1;
  int input_ = -1;
  std::string text_;
  bool output_closed_ = false;
};

enum class Second {
  none,
  at_once,  // right after the first, as `timeout` and tavix both send theirs
  later,    // after the first (for the probe that polls: after its Escape),
            // again until the process ends
};

struct SignalCase {
  const char* name;
  const char* mode;
  const char* environment;  // null: the host's own grace period
  int first;
  Second when;
  int second;
  Ending expected;
  const char* expected_output;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

class StopSignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(StopSignalTest, EndsAsTheApplicationOrTheSignalDecides) {
  const SignalCase& c = GetParam();
  if (kHandlersWaitForInterceptors && c.environment == nullptr)
    GTEST_SKIP() << "ThreadSanitizer may hold the only signal back for good";
  ProbeRun probe(c.mode, c.environment, false);
  ASSERT_GT(probe.pid(), 0);
  ASSERT_TRUE(probe.wait_for_line("running")) << probe.output();
  ASSERT_EQ(kill(probe.pid(), c.first), 0);
  std::optional<Ending> ending;
  switch (c.when) {
    case Second::none:
      ending = probe.wait_for_end();
      break;
    case Second::at_once:
      ASSERT_EQ(kill(probe.pid(), c.second), 0);
      ending = probe.wait_for_end();
      break;
    case Second::later:
      if (std::string(c.mode) == "ignore") {
        ASSERT_TRUE(probe.wait_for_line("escape")) << probe.output();
      }
      ending = probe.insist(c.second);
      break;
  }
  ASSERT_TRUE(ending) << "still running; output: " << probe.output();
  EXPECT_EQ(ending->signalled, c.expected.signalled);
  EXPECT_EQ(ending->value, c.expected.value);
  EXPECT_EQ(probe.output(), c.expected_output);
}

constexpr Ending kExit3{false, 3};
constexpr Ending kBySigint{true, SIGINT};
constexpr Ending kBySigterm{true, SIGTERM};

INSTANTIATE_TEST_SUITE_P(
    Signals, StopSignalTest,
    testing::Values(SignalCase{"polls_sigint", "escape", kLongGrace, SIGINT, Second::none, 0,
                               kExit3, "running\nescape\n"},
                    SignalCase{"polls_sigterm", "escape", kLongGrace, SIGTERM, Second::none, 0,
                               kExit3, "running\nescape\n"},
                    SignalCase{"polls_sigterm_sent_twice", "escape", kLongGrace, SIGTERM,
                               Second::at_once, SIGTERM, kExit3, "running\nescape\n"},
                    SignalCase{"sleeps_sigint", "sleep", nullptr, SIGINT, Second::none, 0,
                               kBySigint, "running\n"},
                    SignalCase{"sleeps_sigterm", "sleep", nullptr, SIGTERM, Second::none, 0,
                               kBySigterm, "running\n"},
                    SignalCase{"reads_sigint", "read", nullptr, SIGINT, Second::none, 0, kBySigint,
                               "running\n"},
                    SignalCase{"reads_sigterm", "read", nullptr, SIGTERM, Second::none, 0,
                               kBySigterm, "running\n"},
                    SignalCase{"sleeps_second_sigint", "sleep", kLongGrace, SIGINT, Second::later,
                               SIGINT, kBySigint, "running\n"},
                    SignalCase{"sleeps_second_sigterm", "sleep", kLongGrace, SIGTERM, Second::later,
                               SIGTERM, kBySigterm, "running\n"},
                    SignalCase{"sleeps_sigint_then_sigterm", "sleep", kLongGrace, SIGINT,
                               Second::later, SIGTERM, kBySigterm, "running\n"},
                    SignalCase{"polled_second_sigint", "ignore", kLongGrace, SIGINT, Second::later,
                               SIGINT, kBySigint, "running\nescape\n"},
                    SignalCase{"polled_second_sigterm", "ignore", kLongGrace, SIGTERM,
                               Second::later, SIGTERM, kBySigterm, "running\nescape\n"}),
    [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// A shell's background job starts with SIGINT ignored: it stays ignored over
// the run, while SIGTERM is still the host's.
TEST(StopSignalDisposition, IgnoredSigintStaysIgnored) {
  ProbeRun probe("sleep", nullptr, true);
  ASSERT_GT(probe.pid(), 0);
  ASSERT_TRUE(probe.wait_for_line("running")) << probe.output();
  const std::optional<uint64_t> ignored = probe.status_mask("SigIgn:");
  const std::optional<uint64_t> caught = probe.status_mask("SigCgt:");
  ASSERT_TRUE(ignored && caught);
  EXPECT_NE(*ignored & ProbeRun::signal_bit(SIGINT), 0u);
  EXPECT_EQ(*caught & ProbeRun::signal_bit(SIGINT), 0u);
  EXPECT_NE(*caught & ProbeRun::signal_bit(SIGTERM), 0u);
  ASSERT_EQ(kill(probe.pid(), SIGTERM), 0);
  const std::optional<Ending> ending = probe.wait_for_end();
  ASSERT_TRUE(ending) << "still running";
  EXPECT_TRUE(ending->signalled);
  EXPECT_EQ(ending->value, SIGTERM);
}

}  // namespace
