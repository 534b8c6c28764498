// The window procedure: the platform-free rules decide, this file carries
// out what only the system can do (capture, painting, default handling).
#include "host_common/framebuffer.h"
#include "splash_state.h"
#include "window.h"
#include "window_messages.h"

namespace qorven {
namespace {

static_assert(window::kWmKeyDown == WM_KEYDOWN && window::kWmSysKeyUp == WM_SYSKEYUP &&
              window::kWmChar == WM_CHAR && window::kWmMouseMove == WM_MOUSEMOVE &&
              window::kWmMButtonUp == WM_MBUTTONUP && window::kWmMouseWheel == WM_MOUSEWHEEL &&
              window::kWmCaptureChanged == WM_CAPTURECHANGED &&
              window::kWmKillFocus == WM_KILLFOCUS && window::kWmClose == WM_CLOSE &&
              window::kWmEraseBackground == WM_ERASEBKGND && window::kWmPaint == WM_PAINT);

void paint(HWND window) {
  PAINTSTRUCT painting;
  if (HDC dc = BeginPaint(window, &painting); dc != nullptr) {
    if (window::SplashVisible != 0)
      splash_paint(dc);
    else if (fb::Display != nullptr)
      window_copy_display(dc);
  }
  EndPaint(window, &painting);
}

}  // namespace

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages sent while the window is made, or after the run, only have
  // their default handling.
  if (WindowApi == nullptr)
    return DefWindowProcW(window, message, wparam, lparam);
  switch (window::window_message(*WindowApi, message, wparam, lparam)) {
    case window::message_action::pass_on:
      return DefWindowProcW(window, message, wparam, lparam);
    case window::message_action::background_done:
      return 1;
    case window::message_action::paint:
      paint(window);
      return 0;
    case window::message_action::capture_mouse:
      // Taking the capture again would announce its loss to ourselves.
      if (GetCapture() != window)
        SetCapture(window);
      return 0;
    case window::message_action::release_mouse:
      if (GetCapture() == window)
        ReleaseCapture();
      return 0;
    case window::message_action::done:
      return 0;
  }
  return 0;
}

}  // namespace qorven
