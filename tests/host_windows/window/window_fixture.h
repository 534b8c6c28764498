// A zeroed table and zeroed input, pointer and start-screen state per test,
// with helpers that build message values as the system does.
#pragma once

#include <gtest/gtest.h>
#include <tavix/tavix.h>

#include <cstdint>

#include "host_common/input_chars.h"
#include "host_common/input_state.h"
#include "pointer.h"
#include "splash_state.h"
#include "window_messages.h"

namespace qorven::window {

// lParam of a key message: repeat count 1, the scan code, the extended flag,
// and for a key that was already down or goes up the previous-state bit.
inline int64_t key_lparam(uint32_t scan, bool extended, bool was_down = false) {
  return 1 | int64_t{scan} << 16 | (extended ? int64_t{1} << 24 : 0) |
         (was_down ? int64_t{1} << 30 : 0);
}

// lParam of a mouse message: client coordinates as two signed 16-bit halves.
inline int64_t point_lparam(int32_t x, int32_t y) {
  return int64_t{static_cast<uint16_t>(x)} | int64_t{static_cast<uint16_t>(y)} << 16;
}

// wParam of a wheel message: the signed rotation in the high half, the
// buttons and modifier keys in the low half.
inline uint64_t wheel_wparam(int32_t rotation, uint64_t keys = 0) {
  return uint64_t{static_cast<uint16_t>(rotation)} << 16 | keys;
}

class WindowState : public ::testing::Test {
 protected:
  WindowState() { reset(); }
  ~WindowState() override { reset(); }

  message_action send(uint32_t message, uint64_t wparam = 0, int64_t lparam = 0) {
    return window_message(api_, message, wparam, lparam);
  }
  void poll() { input::input_publish(api_); }

  tavix_api api_{};

 private:
  static void reset() {
    input::pending_reset();
    input::chars_reset();
    pointer_reset();
    SplashVisible = 0;
    SplashDismissed = 0;
  }
};

}  // namespace qorven::window
