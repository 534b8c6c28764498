// A private X server per test and the X clients that drive and watch it.
#pragma once

#include <SDL2/SDL.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qorven::test {

// Starts Xvfb on a free display and points DISPLAY at it; stops it again.
class PrivateXServer {
 public:
  PrivateXServer();
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  bool running() const { return !display_.empty(); }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The X id of the runtime's window, found by its exact title; empty if none
// appears within about 20 seconds.
std::string find_runtime_window();
// Whether a window with the runtime's title exists right now.
bool runtime_window_exists();
// The window's pixels as 0x00RRGGBB, read back from the X server.
std::vector<uint32_t> window_pixels(const std::string& window);
// Binds the named keysym to an unused key code of the server's keyboard.
bool map_spare_key(const char* keysym_name);
// Presses and releases the named key in one batch of requests, so that the
// window receives both edges together and they fall between the same two
// polls, however loaded the machine.
bool tap_key(const char* keysym_name);
// Presses or releases a pointer button at once, without starting a process.
bool send_button(int button, bool down);
// Gives the keyboard focus to the window, or to nobody for an empty id.
bool set_focus(const std::string& window);
// Asks the window to close, as a window manager's close button does.
bool send_close_request(const std::string& window);

// Counts SDL events as they enter SDL's queue, so that a test can wait until
// the input it injected has arrived before it polls.
class EventCounter {
 public:
  EventCounter();
  ~EventCounter();
  EventCounter(const EventCounter&) = delete;
  EventCounter& operator=(const EventCounter&) = delete;
  int count(uint32_t type) const;
  int key_repeats() const { return key_repeats_; }
  void reset();

 private:
  static int watch(void* self, SDL_Event* event);
  std::array<int, SDL_LASTEVENT> counts_{};
  int key_repeats_ = 0;
};

}  // namespace qorven::test
