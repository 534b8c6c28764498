/*
 * Replays a list of input events by frame through the shared input functions, which hold the
 * pending and character state outside this class. The constructor clears that state, each poll
 * delivers what is due and then publishes once, and next_char draws on the queue that text events
 * fill.
 */
#include "scripted_input.h"

#include "host_common/input_chars.h"
#include "host_common/input_state.h"

namespace tavix::capture {

namespace input = qorven::input;

ScriptedInput::ScriptedInput(std::vector<InputEvent> events) : events_(std::move(events)) {
  input::pending_reset();
  input::chars_reset();
}

void ScriptedInput::poll(tavix_api& table, uint64_t frame) {
  // Stops at the first event of a later frame, so the list must be in frame order: an earlier
  // event placed behind it would wait too.
  while (next_ < events_.size() && events_[next_].frame <= frame)
    deliver(table, events_[next_++]);
  input::input_publish(table);
}

int32_t ScriptedInput::next_char() {
  return input::input_char();
}

void ScriptedInput::deliver(tavix_api& table, const InputEvent& event) {
  const auto bit = static_cast<uint8_t>(event.code);
  switch (event.kind) {
    case EventKind::kKeyDown:
    case EventKind::kKeyUp:
      input::input_key(table, event.code, event.kind == EventKind::kKeyDown);
      break;
    case EventKind::kKeyTap:
      input::input_key(table, event.code, true);
      input::input_key(table, event.code, false);
      break;
    case EventKind::kText:
      // Without the cast, bytes from 0x80 up would be negative where char is signed.
      for (char c : event.text)
        input::queue_char(static_cast<unsigned char>(c));
      break;
    case EventKind::kPointer: {
      // Without a given motion it is the distance from the table's position: from x 100 to 130, dx
      // is 30.
      const int64_t dx = event.has_motion ? event.dx : int64_t{event.x} - table.mouse_x;
      const int64_t dy = event.has_motion ? event.dy : int64_t{event.y} - table.mouse_y;
      input::input_motion(table, event.x, event.y, dx, dy);
      break;
    }
    case EventKind::kButtonPress:
    case EventKind::kButtonRelease:
      input::input_button(table, bit, event.kind == EventKind::kButtonPress);
      break;
    case EventKind::kButtonClick:
      input::input_button(table, bit, true);
      input::input_button(table, bit, false);
      break;
    case EventKind::kWheel:
      input::input_wheel(event.notches);
      break;
    case EventKind::kClose:
      input::input_close_request();
      break;
  }
}

}  // namespace tavix::capture
