/*
 * Starts an Xvfb child per PrivateXServer and plays the other X clients around the SDL window. The
 * constructor forks, reads the display number over a pipe and exports it as DISPLAY, which later
 * Xlib, xdotool and import calls pick up, so the server has to come first. Window search and pixel
 * reads go through shell commands, while input, focus and close requests each use a short-lived
 * Xlib connection. EventCounter sits on the SDL side and tallies what arrives.
 */
#include "x_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "sdl_test_support.h"

namespace qorven::test {
namespace {

constexpr char kTitlePattern[] = "'^qORVEN TAVIX Linux Runtime$'";
constexpr int kStartTimeoutMs = 20000;

[[noreturn]] void exec_xvfb(int display_fd) {
  const int null_fd = open("/dev/null", O_WRONLY);
  dup2(null_fd, STDOUT_FILENO);
  dup2(null_fd, STDERR_FILENO);
  const std::string fd = std::to_string(display_fd);
  // Each helper disconnects when done; -noreset keeps server state, such as a changed key mapping,
  // even when the last client leaves. Autorepeat starts after 300 ms and repeats every 50 ms.
  execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0",
         "1024x768x24", "-ardelay", "300", "-arinterval", "50", static_cast<char*>(nullptr));
  _exit(127);
}

// Xvfb writes its display number and a newline once it accepts clients.
std::string read_display_number(int fd) {
  std::string number;
  pollfd ready{fd, POLLIN, 0};
  char c;
  // The timeout applies to each byte. A child that exits early ends the loop through end of file,
  // leaving the number empty.
  while (poll(&ready, 1, kStartTimeoutMs) == 1 && read(fd, &c, 1) == 1 && c != '\n') {
    number += c;
  }
  return number;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

// Runs `requests` on a connection of its own, then waits until the server
// has handled them; false without a display or when `requests` says so.
bool with_display(const std::function<bool(Display*)>& requests) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return false;
  const bool done = requests(display);
  XSync(display, False);
  XCloseDisplay(display);
  return done;
}

}  // namespace

PrivateXServer::PrivateXServer() {
  int fds[2];
  if (pipe(fds) != 0)
    return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    exec_xvfb(fds[1]);
  }
  // With the parent's write end closed, a failed child gives end of file at once instead of a full
  // timeout.
  close(fds[1]);
  const std::string number = pid_ > 0 ? read_display_number(fds[0]) : std::string();
  close(fds[0]);
  if (number.empty())
    return;
  display_ = ":" + number;
  setenv("DISPLAY", display_.c_str(), 1);
}

PrivateXServer::~PrivateXServer() {
  // Without this check, a pid of -1 would make kill signal every process it may reach.
  if (pid_ <= 0)
    return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

std::string find_runtime_window() {
  return trimmed(command_output(std::string("timeout 20 xdotool search --sync --name ") +
                                kTitlePattern + " 2>/dev/null | head -n 1"));
}

bool runtime_window_exists() {
  return run_command(std::string("xdotool search --name ") + kTitlePattern + " >/dev/null") == 0;
}

std::vector<uint32_t> window_pixels(const std::string& window) {
  const std::string rgb =
      command_output("import -window " + window + " -depth 8 rgb:- 2>/dev/null");
  std::vector<uint32_t> pixels(rgb.size() / 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Going through uint8_t stops a signed char from spreading its sign bit: bytes E0 30 20 become
    // 0xE03020.
    const auto byte = [&](size_t k) { return static_cast<uint32_t>(uint8_t(rgb[3 * i + k])); };
    pixels[i] = byte(0) << 16 | byte(1) << 8 | byte(2);
  }
  return pixels;
}

bool map_spare_key(const char* keysym_name) {
  return with_display([keysym_name](Display* display) {
    int low = 0, high = 0, per_code = 0;
    XDisplayKeycodes(display, &low, &high);
    KeySym* map = XGetKeyboardMapping(display, low, high - low + 1, &per_code);
    int spare = -1;
    for (int code = high; code >= low && spare < 0; --code) {
      // The map holds per_code keysyms for each code, starting at low: with low 8 and per_code 7,
      // code 10 starts at index 14.
      const KeySym* syms = map + (code - low) * per_code;
      if (std::all_of(syms, syms + per_code, [](KeySym k) { return k == NoSymbol; }))
        spare = code;
    }
    XFree(map);
    KeySym sym = XStringToKeysym(keysym_name);
    if (spare >= 0)
      XChangeKeyboardMapping(display, spare, 1, &sym, 1);
    return spare >= 0 && sym != NoSymbol;
  });
}

bool tap_key(const char* keysym_name) {
  // Both requests wait in the connection's buffer until the one sync.
  return with_display([keysym_name](Display* display) {
    // XTest takes key codes, and 0 means that no key carries the keysym, so map_spare_key must
    // first bind one the keyboard lacks.
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysym_name));
    return code != 0 && XTestFakeKeyEvent(display, code, True, CurrentTime) != 0 &&
           XTestFakeKeyEvent(display, code, False, CurrentTime) != 0;
  });
}

bool send_button(int button, bool down) {
  return with_display([button, down](Display* display) {
    return XTestFakeButtonEvent(display, button, down, CurrentTime) != 0;
  });
}

bool set_focus(const std::string& window) {
  return with_display([&window](Display* display) {
    // The window id is decimal text; None as the focus makes the server discard keystrokes.
    const Window target = window.empty() ? None : std::strtoul(window.c_str(), nullptr, 10);
    XSetInputFocus(display, target, RevertToNone, CurrentTime);
    return true;
  });
}

bool send_close_request(const std::string& window) {
  return with_display([&window](Display* display) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::strtoul(window.c_str(), nullptr, 10);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the server sends the event to the client that created the window.
    return XSendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0;
  });
}

EventCounter::EventCounter() {
  // SDL keeps this raw pointer until the destructor removes the watch, so the object must stay at
  // one address.
  SDL_AddEventWatch(watch, this);
}

EventCounter::~EventCounter() {
  SDL_DelEventWatch(watch, this);
}

int EventCounter::count(uint32_t type) const {
  return type < counts_.size() ? counts_[type] : 0;
}

void EventCounter::reset() {
  counts_.fill(0);
  key_repeats_ = 0;
}

int EventCounter::watch(void* self, SDL_Event* event) {
  auto* counter = static_cast<EventCounter*>(self);
  // The array has SDL_LASTEVENT entries, so that value itself is out of range and goes uncounted.
  if (event->type < counter->counts_.size())
    ++counter->counts_[event->type];
  if (event->type == SDL_KEYDOWN && event->key.repeat != 0)
    ++counter->key_repeats_;
  return 0;
}

}  // namespace qorven::test

// Leak checking applies to the host; the D-Bus library and Mesa's driver,
// which SDL's X11 driver loads, keep allocations for the life of the process.
// The driver stays mapped so that the leak checker can name it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:swrast_dri.so\n";
}

namespace {
[[maybe_unused]] void* const KeepMesaDriver =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
}
