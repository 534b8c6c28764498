// SIGINT and SIGTERM over a run. The first one asks the application to quit
// as the window's close button does: Escape at its next input_poll, so that
// a game can still save. An application that does not poll within the grace
// period (a console program, a computation, a blocking read), and any run
// that gets a second signal later, ends by the signal itself, so that a
// shell, a terminal's Ctrl-C and `timeout` see the status they expect. A
// disposition the process chose before the run (ignored in a background
// job, an embedding program's own handler) is left as it is.
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "host.h"

namespace qorven {
namespace {

constexpr std::array<int, 2> kStopSignals{SIGINT, SIGTERM};

// An application that polls does so every frame, many times within a second
// even at a few frames a second, and the user pressing Ctrl-C sees the end
// without waiting. It also stays well under the 2 s that tavix's capture
// commands give SIGTERM before they send SIGKILL.
constexpr long kDefaultGraceMilliseconds = 1000;
// Only tests change it: the grace long, so that a loaded machine cannot
// miss a poll, or short.
constexpr char kGraceVariable[] = "TAVIX_SIGNAL_GRACE_MS";

enum Phase : int {
  kQuiet,         // no signal yet this run
  kAwaitingPoll,  // the first signal came; the application has not polled since
  kTaken,         // an input_poll has published its Escape
  kEnding,        // the grace passed: the process ends by the signal
};

// A second signal this soon after the first is the same request sent twice:
// `timeout` signals its child and the child's group, and tavix passes on
// the SIGTERM it gets, so an application under `timeout N tavix run` hears
// one SIGTERM twice within microseconds (milliseconds on a loaded machine).
// A person pressing Ctrl-C again to insist takes longer than this.
constexpr int64_t kSameRequestNanoseconds = 500'000'000;

std::atomic<int> RunPhase{kQuiet};
std::atomic<int> FirstSignal{0};
// On the monotonic clock; 0 until the first signal's handler has read it.
std::atomic<int64_t> FirstSignalAt{0};
std::atomic<bool> WatchdogStopping{false};
// Posted by the first signal's handler (sem_post is async-signal-safe) and
// by the run's end.
sem_t WatchdogWake;
pthread_t Watchdog;
bool WatchdogRunning = false;
long GraceMilliseconds = kDefaultGraceMilliseconds;
std::array<bool, kStopSignals.size()> Owned{};

// The default action from here on, at once: the process ends with the
// signal's status (from a handler the signal is blocked until it returns).
void end_by_signal(int signal_number) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
}

int64_t monotonic_nanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

bool repeats_first_signal() {
  const int64_t first = FirstSignalAt.load();
  return first == 0 || monotonic_nanoseconds() - first < kSameRequestNanoseconds;
}

// Async-signal-safe: lock-free atomics, clock_gettime, sem_post, and the
// calls of end_by_signal.
void on_stop_signal(int signal_number) {
  const int saved_errno = errno;
  int quiet = kQuiet;
  if (RunPhase.compare_exchange_strong(quiet, kAwaitingPoll)) {
    FirstSignalAt.store(monotonic_nanoseconds());
    FirstSignal.store(signal_number);
    sem_post(&WatchdogWake);
  } else if (!repeats_first_signal()) {
    end_by_signal(signal_number);
  }
  errno = saved_errno;
}

long grace_from_environment() {
  const char* text = std::getenv(kGraceVariable);
  if (text == nullptr || *text == '\0')
    return kDefaultGraceMilliseconds;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < 0)
    return kDefaultGraceMilliseconds;
  return value;
}

timespec monotonic_after(long milliseconds) {
  timespec at{};
  clock_gettime(CLOCK_MONOTONIC, &at);
  at.tv_sec += milliseconds / 1000;
  at.tv_nsec += milliseconds % 1000 * 1000000;
  if (at.tv_nsec >= 1000000000) {
    at.tv_sec += 1;
    at.tv_nsec -= 1000000000;
  }
  return at;
}

// False when the run ended first.
bool wait_for_signal() {
  while (sem_wait(&WatchdogWake) != 0) {
  }
  return !WatchdogStopping.load();
}

// True when the grace passed before the run ended (only the end posts now:
// a second signal ends the process in its handler).
bool grace_passes() {
  const timespec deadline = monotonic_after(GraceMilliseconds);
  while (sem_clockwait(&WatchdogWake, CLOCK_MONOTONIC, &deadline) != 0) {
    if (errno == ETIMEDOUT)
      return true;
  }
  return false;
}

void* watch_run(void*) {
  if (!wait_for_signal() || !grace_passes())
    return nullptr;
  int awaiting = kAwaitingPoll;
  if (RunPhase.compare_exchange_strong(awaiting, kEnding))
    end_by_signal(FirstSignal.load());
  return nullptr;
}

bool has_default_action(int signal_number) {
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
}

void take_signal(int signal_number) {
  struct sigaction handler {};
  handler.sa_handler = on_stop_signal;
  sigemptyset(&handler.sa_mask);
  // A blocking read or write of the application goes on; its end is the
  // watchdog's business.
  handler.sa_flags = SA_RESTART;
  sigaction(signal_number, &handler, nullptr);
}

// Back to the default, unless someone replaced the handler meanwhile.
void give_back_signal(int signal_number) {
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != on_stop_signal)
    return;
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
}

}  // namespace

void stop_signals_install() {
  RunPhase = kQuiet;
  FirstSignal = 0;
  FirstSignalAt = 0;
  WatchdogStopping = false;
  GraceMilliseconds = grace_from_environment();
  bool any = false;
  for (size_t i = 0; i < kStopSignals.size(); ++i) {
    Owned[i] = has_default_action(kStopSignals[i]);
    any = any || Owned[i];
  }
  // Without a watchdog nothing would end a run that does not poll: the
  // signals then keep their default action.
  if (!any || sem_init(&WatchdogWake, 0, 0) != 0)
    return;
  WatchdogRunning = pthread_create(&Watchdog, nullptr, watch_run, nullptr) == 0;
  if (!WatchdogRunning) {
    sem_destroy(&WatchdogWake);
    return;
  }
  for (size_t i = 0; i < kStopSignals.size(); ++i) {
    if (Owned[i])
      take_signal(kStopSignals[i]);
  }
}

// The handlers go first, so that a signal from now on has its default
// action rather than a close request nobody would see.
void stop_signals_remove() {
  if (!WatchdogRunning)
    return;
  for (size_t i = 0; i < kStopSignals.size(); ++i) {
    if (Owned[i])
      give_back_signal(kStopSignals[i]);
    Owned[i] = false;
  }
  WatchdogStopping = true;
  sem_post(&WatchdogWake);
  pthread_join(Watchdog, nullptr);
  WatchdogRunning = false;
  sem_destroy(&WatchdogWake);
}

bool stop_signal_take_close_request() {
  if (RunPhase.load(std::memory_order_relaxed) != kAwaitingPoll)
    return false;
  int awaiting = kAwaitingPoll;
  return RunPhase.compare_exchange_strong(awaiting, kTaken);
}

}  // namespace qorven
