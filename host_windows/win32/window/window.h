// The application window, the description of the buffer it shows, and the
// calls the host's entry makes into the window layer.
#pragma once

#include <tavix/tavix.h>
#include <windows.h>

namespace qorven {

inline constexpr wchar_t WindowClass[] = L"TAVIX.Runtime.1";

// Null when the window was not created.
extern HWND Window;
extern HINSTANCE Instance;
extern int ClassRegistered;
// Describes Display (rows top down, 32 bits per pixel) to the drawing calls.
extern BITMAPINFO Bitmap;
// The table the window procedure writes input into; null outside a run.
extern tavix_api* WindowApi;

// Stores the graphics, layer and input slots and starts from clean input.
void window_fill_slots(tavix_api& api);
// Makes the buffers, the class and the hidden window. On failure reports
// the system's error code through report and returns false: the run goes on
// without graphics.
bool window_setup(void (*report)(const char* line));
// Destroys the window, unregisters the class and frees the buffers.
void window_teardown();

// Shows the start screen until it is closed or its time is up.
void splash_screen_run();
// At the end of a failed graphical program with nowhere to write to.
void failure_box_show(int exit_code, bool graphical_application);

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Takes every message waiting for the thread and dispatches it.
void window_take_messages();
void window_copy_display(HDC dc);
void splash_paint(HDC dc);

TAVIX_CALL void input_poll();
TAVIX_CALL void gfx_present();

}  // namespace qorven
