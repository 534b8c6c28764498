// Mouse, wheel, capture and focus messages as the application sees them.
#include <gtest/gtest.h>

#include <initializer_list>

#include "window_fixture.h"

namespace qorven::window {
namespace {

// Modifier bits a mouse message carries beside its buttons.
constexpr uint64_t kMkShift = 0x04;
constexpr uint64_t kMkControl = 0x08;

// A notch is 120 units of rotation. Each case sends its rotations as separate messages before one
// poll, then expects the whole notches and the signed rest.
struct wheel_case {
  const char* name;
  std::initializer_list<int32_t> rotations;
  int32_t notches;
  int32_t remainder;
};

// Division goes toward zero and the rest keeps its sign. For {200, -80, 150} the first turn gives
// 1 notch and leaves 80, the second brings the rest to 0, and the third gives another notch and
// leaves 30. The extremes of 16 bits are 273 * 120 + 7 and its negative counterpart with -8.
const wheel_case kWheelCases[] = {
    {"two thirds of a notch", {40, 40}, 0, 80},
    {"three thirds make one", {40, 40, 40}, 1, 0},
    {"one large turn back", {-200}, -1, -80},
    {"a notch each way", {120, -120}, 0, 0},
    {"back past zero keeps the sign", {100, -130}, 0, -30},
    {"remainders carry", {200, -80, 150}, 2, 30},
    {"the largest rotation", {32767}, 273, 7},
    {"the most negative rotation", {-32768}, -273, -8},
};

using Wheel = WindowState;

TEST_F(Wheel, PassesOnWholeNotchesAndKeepsTheRest) {
  for (const wheel_case& wheel : kWheelCases) {
    SCOPED_TRACE(wheel.name);
    // WheelRemainder outlives a poll, so without this a case would start with the rest of the one
    // before.
    pointer_reset();
    for (int32_t rotation : wheel.rotations) {
      EXPECT_EQ(send(kWmMouseWheel, wheel_wparam(rotation, kMkLButton | kMkControl)),
                message_action::done);
    }
    poll();
    EXPECT_EQ(api_.mouse_wheel, wheel.notches);
    EXPECT_EQ(WheelRemainder, wheel.remainder);
    EXPECT_EQ(api_.mouse_pressed, 0) << "the buttons in a wheel message are no presses";
  }
}

using Pointer = WindowState;

// The first position has nothing to be measured from and gives no motion. Later differences add up
// until the poll: 3 + 7 across, and -5 - 5 down.
TEST_F(Pointer, MotionIsTheDifferenceOfPositionsAfterTheFirst) {
  send(kWmMouseMove, 0, point_lparam(100, 50));
  poll();
  EXPECT_EQ(api_.mouse_x, 100);
  EXPECT_EQ(api_.mouse_y, 50);
  EXPECT_EQ(api_.mouse_dx, 0);
  EXPECT_EQ(api_.mouse_dy, 0);
  send(kWmMouseMove, 0, point_lparam(103, 45));
  send(kWmRButtonDown, kMkRButton, point_lparam(110, 40));
  poll();
  EXPECT_EQ(api_.mouse_dx, 10) << "every mouse message moves, not only WM_MOUSEMOVE";
  EXPECT_EQ(api_.mouse_dy, -10);
  EXPECT_EQ(api_.mouse_x, 110);
}

// Published bits are 1 for left, 2 for right and 4 for middle. Edges come from comparing the new
// mask with the held one: in the third step 5 becomes 6, so 2 is pressed and 1 released. The
// capture is asked for while any button is held and given up at none. Each step starts from the
// state the last one left.
TEST_F(Pointer, ButtonsFollowTheMaskOfEachMessage) {
  const struct {
    uint32_t message;
    uint64_t keys;
    uint8_t held;
    uint8_t pressed;
    uint8_t released;
    message_action action;
  } steps[] = {
      {kWmLButtonDown, kMkLButton | kMkShift, 1, 1, 0, message_action::capture_mouse},
      {kWmMButtonDown, kMkLButton | kMkMButton, 5, 4, 0, message_action::capture_mouse},
      // A button let go elsewhere shows up in the next message's mask.
      {kWmMouseMove, kMkMButton | kMkRButton, 6, 2, 1, message_action::capture_mouse},
      {kWmMButtonUp, kMkRButton | kMkControl, 2, 0, 4, message_action::capture_mouse},
      {kWmRButtonUp, 0, 0, 0, 2, message_action::release_mouse},
      {kWmMouseMove, kMkShift, 0, 0, 0, message_action::release_mouse},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.message);
    EXPECT_EQ(send(step.message, step.keys, point_lparam(5, 5)), step.action);
    // Polling after each step keeps its edges apart; a later poll would merge them with the next
    // step's.
    poll();
    EXPECT_EQ(api_.mouse_buttons, step.held);
    EXPECT_EQ(api_.mouse_pressed, step.pressed);
    EXPECT_EQ(api_.mouse_released, step.released);
  }
}

// Coordinates are signed 16-bit halves, so -30 must not come back as 65506. The difference needs
// more room than a coordinate: from 700 to -32768 is -33468, which does not fit in 16 bits.
TEST_F(Pointer, ACapturedDragReportsPositionsOutsideTheWindow) {
  send(kWmLButtonDown, kMkLButton, point_lparam(4, 600));
  EXPECT_EQ(send(kWmMouseMove, kMkLButton, point_lparam(-30, 700)), message_action::capture_mouse);
  poll();
  EXPECT_EQ(api_.mouse_x, -30);
  EXPECT_EQ(api_.mouse_y, 700);
  EXPECT_EQ(api_.mouse_dx, -34);
  send(kWmMouseMove, kMkLButton, point_lparam(1500, -32768));
  poll();
  EXPECT_EQ(api_.mouse_x, 1500);
  EXPECT_EQ(api_.mouse_y, -32768);
  EXPECT_EQ(api_.mouse_dy, -33468);
}

TEST_F(Pointer, LosingTheCaptureReleasesTheHeldButtons) {
  // One message whose mask names both buttons is enough to hold both, hence the 3 released below.
  send(kWmLButtonDown, kMkLButton | kMkRButton, point_lparam(1, 1));
  poll();
  EXPECT_EQ(send(kWmCaptureChanged), message_action::done);
  poll();
  EXPECT_EQ(api_.mouse_buttons, 0);
  EXPECT_EQ(api_.mouse_released, 3);
  send(kWmLButtonUp, 0, point_lparam(1, 1));
  poll();
  EXPECT_EQ(api_.mouse_released, 0) << "the late release is no second edge";
}

using Focus = WindowState;

TEST_F(Focus, LossReleasesHeldKeysAndButtonsAndForgetsThePosition) {
  // These become usage 225, the left Shift, and usage 80, the left arrow. The modifier bit is the
  // usage less 224, so Shift sets bit 1.
  send(kWmKeyDown, 0x10, key_lparam(0x2A, false));
  send(kWmKeyDown, 0x25, key_lparam(0x4B, true));
  send(kWmLButtonDown, kMkLButton, point_lparam(200, 300));
  poll();
  EXPECT_EQ(api_.key_modifiers, 1 << 1);
  EXPECT_EQ(send(kWmKillFocus), message_action::release_mouse);
  poll();
  EXPECT_EQ(api_.keys_released[225], 1);
  EXPECT_EQ(api_.keys_released[80], 1);
  EXPECT_EQ(api_.keys_down[225] + api_.keys_down[80], 0);
  EXPECT_EQ(api_.key_modifiers, 0);
  EXPECT_EQ(api_.mouse_buttons, 0);
  EXPECT_EQ(api_.mouse_released, kMkLButton);
  EXPECT_EQ(api_.keys_released[4], 0) << "keys that were up are not released";
  // The first move after the loss sets a new starting point. Measured from the old position it
  // would give a jump of -180 across and -270 down.
  send(kWmMouseMove, 0, point_lparam(20, 30));
  poll();
  EXPECT_EQ(api_.mouse_x, 20);
  EXPECT_EQ(api_.mouse_y, 30);
  EXPECT_EQ(api_.mouse_dx, 0);
  EXPECT_EQ(api_.mouse_dy, 0);
  // Motion is counted again from the second position on.
  send(kWmMouseMove, 0, point_lparam(25, 30));
  poll();
  EXPECT_EQ(api_.mouse_dx, 5);
}

}  // namespace
}  // namespace qorven::window
