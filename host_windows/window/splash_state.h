// Whether the start screen shows, and what a close request means meanwhile.
#pragma once

#include <cstdint>

namespace qorven::window {

// 1 while the start screen shows; WM_PAINT draws it instead of Display.
extern int32_t SplashVisible;
// 1 once the user closed the start screen.
extern int32_t SplashDismissed;

// The start screen shows for at most this long.
inline constexpr uint64_t kSplashLongestMs = 2999;

void splash_begin();
void splash_end();
// Whether the start screen is over after elapsed_ms of showing.
bool splash_over(uint64_t elapsed_ms);

// The window's close button or a quit message: during the start screen it
// only ends the screen; afterwards the application sees Escape pressed and
// released at its next poll.
void window_close_request();

}  // namespace qorven::window
