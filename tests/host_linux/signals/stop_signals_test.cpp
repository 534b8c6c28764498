// SIGINT and SIGTERM sent to a real application process: one that polls
// gets Escape and ends with its own code; one that does not poll ends by the
// signal after the grace period; a second signal ends it at once. Every wait
// is for something the process does, bounded generously.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

constexpr auto kPatience = std::chrono::seconds(60);
// Far longer than any wait of a test: a process that ends within the
// patience was not ended by the grace running out.
constexpr char kLongGrace[] = "TAVIX_SIGNAL_GRACE_MS=600000";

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
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (text_.find(line + "\n") == std::string::npos) {
      if (!read_more(deadline))
        return false;
    }
    return true;
  }

  // Until the process has ended (its output closes), then how it ended.
  std::optional<Ending> wait_for_end() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (read_more(deadline)) {
    }
    if (std::chrono::steady_clock::now() >= deadline)
      return std::nullopt;
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_)
      return std::nullopt;
    pid_ = -1;
    if (WIFSIGNALED(status))
      return Ending{true, WTERMSIG(status)};
    return Ending{false, WEXITSTATUS(status)};
  }

  // Until the kernel has handed `signal_number` to the process (it is no
  // longer pending), so that a further one is a second signal.
  bool wait_until_delivered(int signal_number) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::optional<uint64_t> pending = status_mask("ShdPnd:");
      if (!pending)
        return false;
      if ((*pending & signal_bit(signal_number)) == 0)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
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
  bool read_more(std::chrono::steady_clock::time_point deadline) {
    pollfd readable{output_, POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline) {
      if (poll(&readable, 1, 1000) != 1)
        continue;
      char buffer[256];
      const ssize_t got = read(output_, buffer, sizeof buffer);
      if (got <= 0)
        return false;
      text_.append(buffer, static_cast<size_t>(got));
      return true;
    }
    return false;
  }

  pid_t pid_ = -1;
  int output_ = -1;
  int input_ = -1;
  std::string text_;
};

struct SignalCase {
  const char* name;
  const char* mode;
  const char* environment;  // null: the host's own grace period
  int first;
  // Sent once the first has been delivered (or, for a probe that polls,
  // once it has seen the first's Escape); 0 for none.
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
  ProbeRun probe(c.mode, c.environment, false);
  ASSERT_GT(probe.pid(), 0);
  ASSERT_TRUE(probe.wait_for_line("running")) << probe.output();
  ASSERT_EQ(kill(probe.pid(), c.first), 0);
  if (c.second != 0) {
    if (std::string(c.mode) == "ignore")
      ASSERT_TRUE(probe.wait_for_line("escape")) << probe.output();
    else
      ASSERT_TRUE(probe.wait_until_delivered(c.first));
    ASSERT_EQ(kill(probe.pid(), c.second), 0);
  }
  const std::optional<Ending> ending = probe.wait_for_end();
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
    testing::Values(
        SignalCase{"polls_sigint", "escape", kLongGrace, SIGINT, 0, kExit3, "running\nescape\n"},
        SignalCase{"polls_sigterm", "escape", kLongGrace, SIGTERM, 0, kExit3, "running\nescape\n"},
        SignalCase{"sleeps_sigint", "sleep", nullptr, SIGINT, 0, kBySigint, "running\n"},
        SignalCase{"sleeps_sigterm", "sleep", nullptr, SIGTERM, 0, kBySigterm, "running\n"},
        SignalCase{"reads_sigint", "read", nullptr, SIGINT, 0, kBySigint, "running\n"},
        SignalCase{"reads_sigterm", "read", nullptr, SIGTERM, 0, kBySigterm, "running\n"},
        SignalCase{"sleeps_second_sigint", "sleep", kLongGrace, SIGINT, SIGINT, kBySigint,
                   "running\n"},
        SignalCase{"sleeps_second_sigterm", "sleep", kLongGrace, SIGTERM, SIGTERM, kBySigterm,
                   "running\n"},
        SignalCase{"sleeps_sigint_then_sigterm", "sleep", kLongGrace, SIGINT, SIGTERM, kBySigterm,
                   "running\n"},
        SignalCase{"polled_second_sigint", "ignore", kLongGrace, SIGINT, SIGINT, kBySigint,
                   "running\nescape\n"},
        SignalCase{"polled_second_sigterm", "ignore", kLongGrace, SIGTERM, SIGTERM, kBySigterm,
                   "running\nescape\n"}),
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
