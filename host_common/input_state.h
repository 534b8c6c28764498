// Key, button and pointer edges collected between polls and their publishing
// into the input block of the table, shared by both hosts.
#pragma once

#include <tavix/tavix.h>

#include <array>
#include <cstdint>

namespace qorven::input {

inline constexpr uint32_t kKeyEscape = 41;
inline constexpr uint32_t kFirstModifierKey = 224;

// Bits of mouse_buttons, mouse_pressed and mouse_released.
inline constexpr uint8_t kButtonLeft = 1;
inline constexpr uint8_t kButtonRight = 2;
inline constexpr uint8_t kButtonMiddle = 4;

extern std::array<uint8_t, 256> PendingPressed;
extern std::array<uint8_t, 256> PendingReleased;
extern uint8_t PendingButtonsPressed;
extern uint8_t PendingButtonsReleased;
extern int32_t PendingDX;
extern int32_t PendingDY;
extern int32_t PendingWheel;

// Clears every pending edge and sum.
void pending_reset();

// A key went down or up; codes outside 1 to 255 and unchanged states are ignored.
void input_key(tavix_api& api, uint32_t code, bool down);
// A button bit went down or up; only the first press or release is an edge.
void input_button(tavix_api& api, uint8_t bit, bool down);
// The pointer is at (x, y) after moving by (dx, dy).
void input_motion(tavix_api& api, int32_t x, int32_t y, int64_t dx, int64_t dy);
void input_wheel(int64_t notches);
// A close request reads as Escape pressed and released in one poll.
void input_close_request();

// Moves the pending edges and sums into the table for exactly one poll.
void input_publish(tavix_api& api);

}  // namespace qorven::input
