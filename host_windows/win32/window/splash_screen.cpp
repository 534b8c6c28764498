// The start screen phase: shown before the application's entry, for at most
// about three seconds or until the window is closed.
#include "splash_state.h"
#include "window.h"

namespace qorven {
namespace {

constexpr DWORD kPumpIntervalMs = 10;

void repaint() {
  InvalidateRect(Window, nullptr, FALSE);
  UpdateWindow(Window);
}

}  // namespace

void splash_screen_run() {
  if (Window == nullptr)
    return;
  window::splash_begin();
  ShowWindow(Window, SW_SHOW);
  repaint();
  const ULONGLONG shown_at = GetTickCount64();
  while (!window::splash_over(GetTickCount64() - shown_at)) {
    // Input collected here reaches the application's first poll; a quit
    // message, like the close button, only ends the screen.
    window_take_messages();
    Sleep(kPumpIntervalMs);
  }
  window::splash_end();
  if (IsWindowVisible(Window) == 0)
    ShowWindow(Window, SW_SHOW);
  repaint();
}

}  // namespace qorven
