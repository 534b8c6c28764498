// The pointer, its buttons and the wheel, fed by the window's mouse messages.
#pragma once

#include <tavix/tavix.h>

#include <cstdint>

namespace qorven::window {

// Button bits of a mouse message's wParam.
inline constexpr uint64_t kMkLButton = 0x01;
inline constexpr uint64_t kMkRButton = 0x02;
inline constexpr uint64_t kMkMButton = 0x10;

// 1 once a mouse message has given a position; motion is measured from there.
extern int32_t MouseKnown;
// Wheel rotation in 1/120 notch not yet passed on as a whole notch.
extern int32_t WheelRemainder;

// Position (lParam, client coordinates) and button mask (wParam) of any of the
// seven mouse messages. Returns whether a button is held, which is when the
// window keeps the mouse captured.
bool pointer_update(tavix_api& api, uint64_t wparam, int64_t lparam);
// The signed rotation in the high half of a wheel message's wParam.
void wheel_update(uint64_t wparam);
// Every held button reads as released once the window no longer gets the mouse.
void pointer_release_buttons(tavix_api& api);
void pointer_reset();

}  // namespace qorven::window
