// The thread's window messages feed the window procedure; input_poll then
// publishes the collected input as on Linux.
#include "host_common/input_state.h"
#include "splash_state.h"
#include "window.h"

namespace qorven {

void window_take_messages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
    // A quit request does not end the host: it is a close request.
    if (message.message == WM_QUIT) {
      window::window_close_request();
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

TAVIX_CALL void input_poll() {
  window_take_messages();
  if (WindowApi != nullptr)
    input::input_publish(*WindowApi);
}

}  // namespace qorven
