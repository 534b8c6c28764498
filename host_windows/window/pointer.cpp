/*
 * Turns mouse messages into position, motion, button and wheel input. Two values carry over
 * between messages: whether the last position is a valid base for motion, and the part of a wheel
 * notch not yet reported. Losing the focus clears the first, and pointer_reset clears both.
 */
#include "pointer.h"

#include "host_common/input_state.h"

namespace qorven::window {

int32_t MouseKnown;
int32_t WheelRemainder;

namespace {

constexpr int32_t kWheelDelta = 120;

constexpr uint8_t kButtons[] = {input::kButtonLeft, input::kButtonRight, input::kButtonMiddle};

uint8_t button_mask(uint64_t wparam) {
  uint8_t mask = 0;
  if ((wparam & kMkLButton) != 0)
    mask |= input::kButtonLeft;
  if ((wparam & kMkRButton) != 0)
    mask |= input::kButtonRight;
  if ((wparam & kMkMButton) != 0)
    mask |= input::kButtonMiddle;
  return mask;
}

void set_buttons(tavix_api& api, uint8_t mask) {
  for (uint8_t bit : kButtons)
    input::input_button(api, bit, (mask & bit) != 0);
}

}  // namespace

bool pointer_update(tavix_api& api, uint64_t wparam, int64_t lparam) {
  // Coordinates are signed: a captured drag reports positions left of or
  // above the window as negative values.
  const int32_t x = static_cast<int16_t>(lparam & 0xFFFF);
  const int32_t y = static_cast<int16_t>((lparam >> 16) & 0xFFFF);
  // The first message after a reset reports no motion; otherwise the pointer would seem to jump
  // from a stale position.
  const int64_t dx = MouseKnown != 0 ? int64_t{x} - api.mouse_x : 0;
  const int64_t dy = MouseKnown != 0 ? int64_t{y} - api.mouse_y : 0;
  input::input_motion(api, x, y, dx, dy);
  const uint8_t mask = button_mask(wparam);
  set_buttons(api, mask);
  MouseKnown = 1;
  return mask != 0;
}

void wheel_update(uint64_t wparam) {
  // A rotation of 200 reports 1 notch and keeps 80; a further 40 makes 120 and reports the second.
  const int32_t rotation = WheelRemainder + static_cast<int16_t>((wparam >> 16) & 0xFFFF);
  // Division truncates toward zero, so the remainder keeps the rotation's sign.
  input::input_wheel(rotation / kWheelDelta);
  WheelRemainder = rotation % kWheelDelta;
}

void pointer_release_buttons(tavix_api& api) {
  set_buttons(api, 0);
}

void pointer_reset() {
  MouseKnown = 0;
  WheelRemainder = 0;
}

}  // namespace qorven::window
