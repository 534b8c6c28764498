// Translation of SDL events into the input block and the character queue.
#include "host_common/input_chars.h"
#include "host_common/input_state.h"

#include "sdl_host.h"

namespace qorven {
namespace {

// SDL numbers buttons 1 left, 2 middle, 3 right; the table's bits are 1, 4, 2.
uint8_t button_bit(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return qorven::input::kButtonLeft;
    case SDL_BUTTON_MIDDLE:
      return qorven::input::kButtonMiddle;
    case SDL_BUTTON_RIGHT:
      return qorven::input::kButtonRight;
    // Side buttons have no bit; the 0 makes handle_button drop them.
    default:
      return 0;
  }
}

void handle_button(tavix_api& api, const SDL_MouseButtonEvent& event, bool down) {
  const uint8_t bit = button_bit(event.button);
  if (bit != 0)
    qorven::input::input_button(api, bit, down);
}

void handle_event(tavix_api& api, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      qorven::input::input_close_request();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is dropped here, so a held key counts as one press; repeated characters still
      // arrive as SDL_TEXTINPUT.
      if (event.key.repeat == 0) {
        qorven::input::input_key(api, event.key.keysym.scancode, event.type == SDL_KEYDOWN);
      }
      break;
    case SDL_TEXTINPUT:
      qorven::input::queue_text_event(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      qorven::input::input_motion(api, event.motion.x, event.motion.y, event.motion.xrel,
                                  event.motion.yrel);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      handle_button(api, event.button, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL:
      qorven::input::input_wheel(event.wheel.y);
      break;
    default:
      break;
  }
}

TAVIX_CALL void input_poll() {
  // After the tear-down there is no table to publish into.
  if (HostApi == nullptr)
    return;
  if (ensure_window() == 0) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
      handle_event(*HostApi, event);
  }
  // Also without a window: a stop signal is the application's to answer.
  if (stop_signal_take_close_request())
    qorven::input::input_close_request();
  qorven::input::input_publish(*HostApi);
}

}  // namespace

void sdl_input_fill_slots(tavix_api& api) {
  api.input_poll = input_poll;
  // Characters bypass the poll function's own code: the application reads them straight from the
  // queue that queue_text_event feeds.
  api.input_char = qorven::input::input_char;
}

// Clears both the pending state and the queued characters, so input left by an earlier run does
// not reach the next.
void sdl_input_reset() {
  qorven::input::pending_reset();
  qorven::input::chars_reset();
}

}  // namespace qorven
