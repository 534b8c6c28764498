/*
 * Gathers input events into file-wide pending variables and hands them to the table together when
 * input_publish runs. Held state, such as keys_down, mouse_buttons and the pointer position, goes
 * into the table at once, while edges and movement sums wait for the publish. Nothing here takes a
 * lock, so callers must keep event calls and publishing from overlapping.
 */
#include "host_common/input_state.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace qorven::input {

std::array<uint8_t, 256> PendingPressed;
std::array<uint8_t, 256> PendingReleased;
uint8_t PendingButtonsPressed;
uint8_t PendingButtonsReleased;
int32_t PendingDX;
int32_t PendingDY;
int32_t PendingWheel;

namespace {

// Event amounts come from outside; a sum pins at the int32 range instead of overflowing.
void accumulate(int32_t& sum, int64_t amount) {
  constexpr int64_t low = std::numeric_limits<int32_t>::min();
  constexpr int64_t high = std::numeric_limits<int32_t>::max();
  sum = static_cast<int32_t>(std::clamp(static_cast<int64_t>(sum) + amount, low, high));
}

// Bit i mirrors key 224 + i: with keys 224 and 226 held the result is 1 + 4 = 5.
uint8_t modifier_bits(const tavix_api& api) {
  uint8_t bits = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    if (api.keys_down[kFirstModifierKey + i] != 0)
      bits |= static_cast<uint8_t>(1u << i);
  }
  return bits;
}

}  // namespace

void pending_reset() {
  PendingPressed.fill(0);
  PendingReleased.fill(0);
  PendingButtonsPressed = 0;
  PendingButtonsReleased = 0;
  PendingDX = 0;
  PendingDY = 0;
  PendingWheel = 0;
}

void input_key(tavix_api& api, uint32_t code, bool down) {
  if (code < 1 || code > 255)
    return;
  const uint8_t state = down ? 1 : 0;
  if (api.keys_down[code] == state)
    return;
  // A press and release between two publishes leave keys_down at 0 but set both edges, so a quick
  // tap is still seen.
  api.keys_down[code] = state;
  (down ? PendingPressed : PendingReleased)[code] = 1;
}

void input_button(tavix_api& api, uint8_t bit, bool down) {
  // Read before mouse_buttons changes below, since afterwards each press would look already held.
  const bool held = (api.mouse_buttons & bit) != 0;
  if (down) {
    if (!held)
      PendingButtonsPressed |= bit;
    api.mouse_buttons |= bit;
  } else {
    if (held)
      PendingButtonsReleased |= bit;
    api.mouse_buttons &= static_cast<uint8_t>(~bit);
  }
}

void input_motion(tavix_api& api, int32_t x, int32_t y, int64_t dx, int64_t dy) {
  api.mouse_x = x;
  api.mouse_y = y;
  accumulate(PendingDX, dx);
  accumulate(PendingDY, dy);
}

void input_wheel(int64_t notches) {
  accumulate(PendingWheel, notches);
}

void input_close_request() {
  // keys_down stays untouched, so Escape shows edges without ever reading as held through this
  // call.
  PendingPressed[kKeyEscape] = 1;
  PendingReleased[kKeyEscape] = 1;
}

void input_publish(tavix_api& api) {
  std::memcpy(api.keys_pressed, PendingPressed.data(), PendingPressed.size());
  std::memcpy(api.keys_released, PendingReleased.data(), PendingReleased.size());
  PendingPressed.fill(0);
  PendingReleased.fill(0);
  // Computed from held keys, not edges, so a modifier keeps its bit across polls.
  api.key_modifiers = modifier_bits(api);
  api.mouse_pressed = std::exchange(PendingButtonsPressed, 0);
  api.mouse_released = std::exchange(PendingButtonsReleased, 0);
  api.mouse_dx = std::exchange(PendingDX, 0);
  api.mouse_dy = std::exchange(PendingDY, 0);
  api.mouse_wheel = std::exchange(PendingWheel, 0);
}

}  // namespace qorven::input
