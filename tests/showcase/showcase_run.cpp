#include "showcase_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "sdl_test_support.h"

namespace tavix::showcase::test {
namespace {

constexpr auto kPatience = std::chrono::seconds(60);
constexpr auto kPollStep = std::chrono::milliseconds(20);

// Drivers that give the same pixels on every machine. A sanitized host
// library needs its runtime loaded before the application, which is never
// instrumented.
void set_child_environment() {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (*SHOWCASE_PRELOAD != '\0')
    setenv("LD_PRELOAD", SHOWCASE_PRELOAD, 1);
}

[[noreturn]] void exec_showcase(int output, const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment) {
  dup2(output, STDOUT_FILENO);
  set_child_environment();
  for (const std::string& variable : environment)
    putenv(const_cast<char*>(variable.c_str()));
  std::vector<char*> argv{const_cast<char*>(SHOWCASE_PATH)};
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(SHOWCASE_PATH, argv.data());
  _exit(127);
}

}  // namespace

ShowcaseRun::ShowcaseRun(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
  // A pointer over the new window would move the cursor there at a moment
  // of X's choosing; outside it, the first frames are the same every time.
  if (qorven::test::run_command("xdotool mousemove 0 0") != 0)
    return;
  int fds[2];
  if (pipe(fds) != 0)
    return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    exec_showcase(fds[1], arguments, environment);
  }
  close(fds[1]);
  output_ = fds[0];
}

ShowcaseRun::~ShowcaseRun() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0)
    close(output_);
}

bool ShowcaseRun::wait_until_shown() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  pollfd readable{output_, POLLIN, 0};
  char c;
  while (std::chrono::steady_clock::now() < deadline) {
    if (poll(&readable, 1, 1000) == 1) {
      if (read(output_, &c, 1) != 1)
        return false;
      if (c == '\n')
        return true;
    }
  }
  return false;
}

int ShowcaseRun::wait_for_exit() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  int status = 0;
  while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(kPollStep);
  }
  return -1;
}

}  // namespace tavix::showcase::test
