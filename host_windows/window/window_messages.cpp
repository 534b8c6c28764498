/*
 * Sorts each window message into input state changes and an answer for the window procedure. Key,
 * pointer, wheel and focus messages go to their own helpers, which update the table or the
 * collected input. Unlisted messages are passed on untouched.
 */
#include "window_messages.h"

#include "focus.h"
#include "hid_key.h"
#include "host_common/input_chars.h"
#include "host_common/input_state.h"
#include "pointer.h"
#include "splash_state.h"

namespace qorven::window {
namespace {

void character(uint64_t wparam) {
  // Zero and values outside ASCII are dropped.
  if (wparam >= 1 && wparam <= 127)
    input::queue_char(static_cast<uint32_t>(wparam));
}

message_action pointer(tavix_api& api, uint64_t wparam, int64_t lparam) {
  // The button mask tells what is still held after this message, so releasing one of two buttons
  // keeps the capture.
  return pointer_update(api, wparam, lparam) ? message_action::capture_mouse
                                             : message_action::release_mouse;
}

}  // namespace

message_action window_message(tavix_api& api, uint32_t message, uint64_t wparam, int64_t lparam) {
  switch (message) {
    // System keys too: Alt+F4 reaches the application instead of closing.
    case kWmKeyDown:
    case kWmSysKeyDown:
      input::input_key(api, hid_key(wparam, lparam), true);
      return message_action::done;
    case kWmKeyUp:
    case kWmSysKeyUp:
      input::input_key(api, hid_key(wparam, lparam), false);
      return message_action::done;
    case kWmChar:
      character(wparam);
      return message_action::done;
    case kWmMouseMove:
    case kWmLButtonDown:
    case kWmLButtonUp:
    case kWmRButtonDown:
    case kWmRButtonUp:
    case kWmMButtonDown:
    case kWmMButtonUp:
      return pointer(api, wparam, lparam);
    case kWmMouseWheel:
      // Wheel messages carry screen coordinates, so lparam must not go to pointer_update.
      wheel_update(wparam);
      return message_action::done;
    case kWmCaptureChanged:
      pointer_release_buttons(api);
      return message_action::done;
    case kWmKillFocus:
      focus_lost(api);
      return message_action::release_mouse;
    case kWmClose:
      // Default handling would destroy the window, so the message is not passed on.
      window_close_request();
      return message_action::done;
    case kWmEraseBackground:
      return message_action::background_done;
    case kWmPaint:
      return message_action::paint;
    default:
      return message_action::pass_on;
  }
}

}  // namespace qorven::window
