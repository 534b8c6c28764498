#include "machine.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tavix::cli {
namespace {

// A server that accepts the connection but never replies would hold an
// answer for ever; a live one replies in milliseconds, a loaded one later.
constexpr int kAnswerLimitMilliseconds = 5000;

bool is_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Whether the child ends with status 0 within the limit; it is killed
// when it has not ended by then.
bool ends_in_time_with_success(pid_t child) {
  int descriptor = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  pollfd ended{descriptor, POLLIN, 0};
  bool in_time = descriptor >= 0 && ::poll(&ended, 1, kAnswerLimitMilliseconds) == 1;
  if (descriptor >= 0)
    close(descriptor);
  if (!in_time)
    kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return in_time && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool has_sound_card() {
  std::ifstream cards("/proc/asound/cards");
  if (!cards)
    return false;
  std::string text{std::istreambuf_iterator<char>(cards), {}};
  return !text.empty() && text.find("no soundcards") == std::string::npos;
}

bool has_sound_device() {
  if (has_sound_card() || is_set("PULSE_SERVER"))
    return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr)
    return false;
  std::error_code error;
  std::filesystem::path folder(runtime);
  return std::filesystem::exists(folder / "pulse" / "native", error) ||
         std::filesystem::exists(folder / "pipewire-0", error);
}

// The connection (its authorisation included) is tried in a child, which
// can be ended when the server does not reply.
bool x_display_answers(const std::string& name) {
  pid_t child = fork();
  if (child < 0)
    return false;
  if (child == 0) {
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    _exit(xcb_connection_has_error(connection) != 0 ? 1 : 0);
  }
  return ends_in_time_with_success(child);
}

bool has_display() {
  return is_set("WAYLAND_DISPLAY") ||
         (is_set("DISPLAY") && x_display_answers(std::getenv("DISPLAY")));
}

}  // namespace tavix::cli
