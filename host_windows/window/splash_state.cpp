/*
 * Holds the two flags that decide whether a close request ends the start screen or reaches the
 * application.
 */
#include "splash_state.h"

#include "host_common/input_state.h"

namespace qorven::window {

int32_t SplashVisible;
int32_t SplashDismissed;

void splash_begin() {
  SplashDismissed = 0;
  SplashVisible = 1;
}

void splash_end() {
  SplashVisible = 0;
}

bool splash_over(uint64_t elapsed_ms) {
  // At 2999 ms the screen still shows; 3000 ends it.
  return SplashDismissed != 0 || elapsed_ms > kSplashLongestMs;
}

void window_close_request() {
  if (SplashVisible != 0)
    SplashDismissed = 1;
  else
    input::input_close_request();
}

}  // namespace qorven::window
