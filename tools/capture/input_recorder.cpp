/*
 * Turns the state a host publishes at each poll into script events by comparing it with the keys,
 * buttons and pointer position remembered from the poll before. observe() must therefore see the
 * polls in order. Characters arrive separately through character() and are held until a poll for
 * another frame, or a call of flush_text(), releases them.
 */
#include "input_recorder.h"

namespace tavix::capture {
namespace {

struct EdgeKinds {
  EventKind down;
  EventKind up;
  EventKind both;
};

InputEvent event_at(uint64_t frame, EventKind kind, uint32_t code = 0) {
  InputEvent event;
  event.frame = frame;
  event.kind = kind;
  event.code = code;
  return event;
}

constexpr EdgeKinds kKeyKinds{EventKind::kKeyDown, EventKind::kKeyUp, EventKind::kKeyTap};
constexpr EdgeKinds kButtonKinds{EventKind::kButtonPress, EventKind::kButtonRelease,
                                 EventKind::kButtonClick};

// The events that take one key or button from held-before to held-now with
// the published edges; a change without an edge cannot be replayed.
void edge_events(bool before, bool pressed, bool released, bool now, const EdgeKinds& kinds,
                 InputEvent event, std::vector<InputEvent>& out) {
  auto add = [&](EventKind kind) {
    event.kind = kind;
    out.push_back(event);
  };
  if (pressed && released) {
    // Both edges: the key went through both states, starting from `before`.
    if (before)
      add(kinds.up);
    // This event leaves the key up, so a key held before is released first and one held now is
    // pressed again: held before and after gives up, tap, down.
    add(kinds.both);
    if (now)
      add(kinds.down);
    return;
  }
  if (pressed)
    add(kinds.down);
  if (released)
    add(kinds.up);
}

}  // namespace

std::vector<InputEvent> InputRecorder::observe(const tavix_api& block, uint64_t frame) {
  // Held text of an earlier frame goes out before this poll's events, because a script's frame
  // numbers may not fall.
  std::vector<InputEvent> out = text_frame_ != frame ? flush_text() : std::vector<InputEvent>{};
  key_events(block, frame, out);
  button_events(block, frame, out);
  if (block.mouse_x != x_ || block.mouse_y != y_ || block.mouse_dx != 0 || block.mouse_dy != 0) {
    InputEvent pointer = event_at(frame, EventKind::kPointer);
    pointer.x = block.mouse_x;
    pointer.y = block.mouse_y;
    // Widened to 64 bits because the difference of two 32-bit positions can overflow. Going from x
    // 100 to 110 with a motion of 10 needs no motion in the event, if y agrees too; a motion of 25
    // is written out.
    const int64_t step_x = int64_t{block.mouse_x} - x_;
    const int64_t step_y = int64_t{block.mouse_y} - y_;
    if (block.mouse_dx != step_x || block.mouse_dy != step_y) {
      pointer.has_motion = true;
      pointer.dx = block.mouse_dx;
      pointer.dy = block.mouse_dy;
    }
    out.push_back(pointer);
    x_ = block.mouse_x;
    y_ = block.mouse_y;
  }
  if (block.mouse_wheel != 0) {
    InputEvent wheel = event_at(frame, EventKind::kWheel);
    wheel.notches = block.mouse_wheel;
    out.push_back(wheel);
  }
  return out;
}

void InputRecorder::key_events(const tavix_api& block, uint64_t frame,
                               std::vector<InputEvent>& out) {
  for (uint32_t code = 1; code < 256; ++code) {
    const bool now = block.keys_down[code] != 0;
    edge_events(down_[code] != 0, block.keys_pressed[code] != 0, block.keys_released[code] != 0,
                now, kKeyKinds, event_at(frame, EventKind::kKeyDown, code), out);
    down_[code] = now ? 1 : 0;
  }
}

void InputRecorder::button_events(const tavix_api& block, uint64_t frame,
                                  std::vector<InputEvent>& out) {
  for (uint8_t bit : {uint8_t{1}, uint8_t{2}, uint8_t{4}}) {
    const bool now = (block.mouse_buttons & bit) != 0;
    edge_events((buttons_ & bit) != 0, (block.mouse_pressed & bit) != 0,
                (block.mouse_released & bit) != 0, now, kButtonKinds,
                event_at(frame, EventKind::kButtonPress, bit), out);
  }
  buttons_ = block.mouse_buttons;
}

void InputRecorder::character(int32_t code, uint64_t frame) {
  // Script text carries only ASCII 1 to 127 and parse_script() refuses the rest, so other codes
  // are dropped here.
  if (code < 1 || code > 127)
    return;
  text_frame_ = frame;
  text_ += static_cast<char>(code);
}

std::vector<InputEvent> InputRecorder::flush_text() {
  std::vector<InputEvent> out;
  if (!text_.empty()) {
    InputEvent text = event_at(text_frame_, EventKind::kText);
    text.text = text_;
    out.push_back(text);
  }
  text_.clear();
  return out;
}

}  // namespace tavix::capture
