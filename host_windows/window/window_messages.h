// What the window procedure does with each message, as a plain function of
// the message's values; the Win32 layer carries out the answer.
#pragma once

#include <tavix/tavix.h>

#include <cstdint>

namespace qorven::window {

// Message numbers, the system's own values.
inline constexpr uint32_t kWmKillFocus = 0x0008;
inline constexpr uint32_t kWmPaint = 0x000F;
inline constexpr uint32_t kWmClose = 0x0010;
inline constexpr uint32_t kWmEraseBackground = 0x0014;
inline constexpr uint32_t kWmKeyDown = 0x0100;
inline constexpr uint32_t kWmKeyUp = 0x0101;
inline constexpr uint32_t kWmChar = 0x0102;
inline constexpr uint32_t kWmSysKeyDown = 0x0104;
inline constexpr uint32_t kWmSysKeyUp = 0x0105;
inline constexpr uint32_t kWmMouseMove = 0x0200;
inline constexpr uint32_t kWmLButtonDown = 0x0201;
inline constexpr uint32_t kWmLButtonUp = 0x0202;
inline constexpr uint32_t kWmRButtonDown = 0x0204;
inline constexpr uint32_t kWmRButtonUp = 0x0205;
inline constexpr uint32_t kWmMButtonDown = 0x0207;
inline constexpr uint32_t kWmMButtonUp = 0x0208;
inline constexpr uint32_t kWmMouseWheel = 0x020A;
inline constexpr uint32_t kWmCaptureChanged = 0x0215;

enum class message_action : uint8_t {
  pass_on,          // to the default window procedure
  done,             // handled, result 0
  background_done,  // handled, result 1: the background needs no erasing
  paint,            // repaint between BeginPaint and EndPaint, result 0
  capture_mouse,    // handled, result 0; keep the mouse while a button is held
  release_mouse,    // handled, result 0; give the mouse back if the window has it
};

// Updates the input state for one message and says what the system side
// still has to do. The window is never destroyed by a message.
message_action window_message(tavix_api& api, uint32_t message, uint64_t wparam, int64_t lparam);

}  // namespace qorven::window
