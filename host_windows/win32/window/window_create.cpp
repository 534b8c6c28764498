// The hidden 960 x 640 window, its class and the buffers it shows, made at
// start and freed at the end.
#include <windows.h>
// After windows.h, which it needs.
#include <imm.h>

#include <cstdio>

#include "host_common/framebuffer.h"
#include "host_common/input_chars.h"
#include "host_common/input_state.h"
#include "pointer.h"
#include "window.h"

namespace qorven {

HWND Window;
HINSTANCE Instance;
int ClassRegistered;
BITMAPINFO Bitmap;
tavix_api* WindowApi;

namespace {

// Caption, system menu and minimise box: a fixed size, no maximise.
constexpr DWORD kWindowStyle = 0x00CA0000;
static_assert(kWindowStyle == (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));

void describe_display() {
  Bitmap = {};
  Bitmap.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Bitmap.bmiHeader.biWidth = fb::kDisplayWidth;
  // Negative: the rows are stored top down.
  Bitmap.bmiHeader.biHeight = -static_cast<LONG>(fb::kDisplayHeight);
  Bitmap.bmiHeader.biPlanes = 1;
  Bitmap.bmiHeader.biBitCount = 32;
  Bitmap.bmiHeader.biCompression = BI_RGB;
}

bool register_class() {
  // The class belongs to the host library, not to the program that loaded it.
  if (GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&window_proc), &Instance) == 0) {
    return false;
  }
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = window_proc;
  window_class.hInstance = Instance;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.lpszClassName = WindowClass;
  if (RegisterClassExW(&window_class) == 0)
    return false;
  ClassRegistered = 1;
  return true;
}

bool create_window() {
  RECT outer{0, 0, static_cast<LONG>(fb::kDisplayWidth), static_cast<LONG>(fb::kDisplayHeight)};
  if (AdjustWindowRect(&outer, kWindowStyle, FALSE) == 0)
    return false;
  // Characters reach the application only from 1 to 127, so this thread
  // needs no input method: without one the system makes no IME window
  // beside ours (under Wine 2-3 ms of the start and of the end).
  ImmDisableIME(0);
  Window = CreateWindowExW(0, WindowClass, L"TAVIX", kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                           outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                           Instance, nullptr);
  return Window != nullptr;
}

}  // namespace

void window_fill_slots(tavix_api& api) {
  fb::framebuffer_fill_slots(api);
  api.gfx_present = gfx_present;
  api.input_poll = input_poll;
  api.input_char = input::input_char;
  input::pending_reset();
  input::chars_reset();
  window::pointer_reset();
  WindowApi = &api;
}

bool window_setup(void (*report)(const char* line)) {
  if (fb::framebuffer_init(fb::kBaseFillWindows)) {
    describe_display();
    if (register_class() && create_window())
      return true;
  }
  char line[128];
  std::snprintf(line, sizeof line, "TAVIX Windows: graphics initialization failed (Win32 %lu).\n",
                GetLastError());
  report(line);
  return false;
}

void window_teardown() {
  if (Window != nullptr) {
    DestroyWindow(Window);
    Window = nullptr;
  }
  if (ClassRegistered != 0) {
    UnregisterClassW(WindowClass, Instance);
    ClassRegistered = 0;
  }
  fb::framebuffer_cleanup();
  WindowApi = nullptr;
}

}  // namespace qorven
