// Key, character and close messages through the window procedure's rules,
// as the application sees them after a poll.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "window_fixture.h"

namespace qorven::window {
namespace {

constexpr uint32_t kWmLButtonDoubleClick = 0x0203;
constexpr uint32_t kWmSysChar = 0x0106;
constexpr uint32_t kWmSetCursor = 0x0020;

// Each call to input_char takes one character off the queue and a negative value means it is
// empty, so a second drain sees only what arrived since.
std::vector<int32_t> drain_characters() {
  std::vector<int32_t> characters;
  for (int32_t c = input::input_char(); c >= 0; c = input::input_char())
    characters.push_back(c);
  return characters;
}

using KeyMessages = WindowState;

TEST_F(KeyMessages, AltF4ArrivesAsTwoKeysAndNothingIsPassedOn) {
  EXPECT_EQ(send(kWmSysKeyDown, 0x12, key_lparam(0x38, false)), message_action::done);
  // Bit 29 of lParam is the context code, set while Alt is held, as the system sets it for F4
  // pressed with Alt.
  EXPECT_EQ(send(kWmSysKeyDown, 0x73, key_lparam(0x3E, false) | int64_t{1} << 29),
            message_action::done);
  poll();
  EXPECT_EQ(api_.keys_pressed[226], 1);
  EXPECT_EQ(api_.keys_pressed[61], 1);
  // Modifier bits count from usage 224, so left Alt, 226, is bit 2.
  EXPECT_EQ(api_.key_modifiers, 1 << 2);
  EXPECT_EQ(send(kWmSysKeyUp, 0x73, key_lparam(0x3E, false, true)), message_action::done);
  EXPECT_EQ(send(kWmKeyUp, 0x12, key_lparam(0x38, false, true)), message_action::done);
  poll();
  EXPECT_EQ(api_.keys_released[226], 1);
  EXPECT_EQ(api_.keys_released[61], 1);
  EXPECT_EQ(api_.keys_down[226] + api_.keys_down[61], 0);
}

TEST_F(KeyMessages, AutoRepeatGivesOnePressButACharacterPerRepeat) {
  for (int repeat = 0; repeat < 4; ++repeat) {
    send(kWmKeyDown, 0x41, key_lparam(0x1E, false, repeat > 0));
    send(kWmChar, 'a', key_lparam(0x1E, false, repeat > 0));
  }
  poll();
  EXPECT_EQ(api_.keys_pressed[4], 1);
  EXPECT_EQ(api_.keys_down[4], 1);
  // This fifth key-down has no character message, so the queue still holds four, and they outlast
  // both polls.
  send(kWmKeyDown, 0x41, key_lparam(0x1E, false, true));
  poll();
  EXPECT_EQ(api_.keys_pressed[4], 0) << "a repeat in a later poll is no new press";
  EXPECT_EQ(drain_characters(), (std::vector<int32_t>{'a', 'a', 'a', 'a'}));
}

TEST_F(KeyMessages, ControlCharactersAreQueuedAndOthersOutsideAsciiAreNot) {
  // The key-down gives only the press of usage 42. If it queued a character as well, the drain
  // would find 8 twice.
  send(kWmKeyDown, 0x08, key_lparam(0x0E, false));
  // Dropped values are answered with done too. The last one has 'x' in its low 16 bits, so cutting
  // the value short before the range check would queue an 'x'.
  for (uint64_t c : {uint64_t{8}, uint64_t{0}, uint64_t{128}, uint64_t{0x20AC}, uint64_t{13},
                     uint64_t{3}, uint64_t{127}, uint64_t{0x10000 + 'x'}})
    EXPECT_EQ(send(kWmChar, c), message_action::done);
  poll();
  EXPECT_EQ(api_.keys_pressed[42], 1);
  EXPECT_EQ(drain_characters(), (std::vector<int32_t>{8, 13, 3, 127}));
}

TEST_F(KeyMessages, KeysWithoutAUsageCodeChangeNothing) {
  send(kWmKeyDown, 0xE5, key_lparam(0x54, false));
  send(kWmKeyDown, 0xFF, key_lparam(0x00, false));
  poll();
  // Counting zeros over the whole table also catches a key that landed on a wrong index, 0
  // included.
  EXPECT_EQ(std::count(std::begin(api_.keys_down), std::end(api_.keys_down), 0), 256);
  EXPECT_EQ(std::count(std::begin(api_.keys_pressed), std::end(api_.keys_pressed), 0), 256);
}

using CloseMessages = WindowState;

TEST_F(CloseMessages, DuringTheStartScreenOnlyEndIt) {
  splash_begin();
  EXPECT_FALSE(splash_over(0));
  EXPECT_EQ(send(kWmClose), message_action::done);
  EXPECT_TRUE(splash_over(0));
  splash_end();
  poll();
  // The close was used up by the start screen and must not reach the application as Escape.
  EXPECT_EQ(api_.keys_pressed[41], 0);
  EXPECT_EQ(api_.keys_released[41], 0);
}

TEST_F(CloseMessages, AfterTheStartScreenReadAsEscapeForOnePoll) {
  splash_begin();
  splash_end();
  EXPECT_EQ(send(kWmClose), message_action::done);
  // With no start screen up, the close must not be recorded as a dismissal.
  EXPECT_EQ(SplashDismissed, 0);
  poll();
  // Press and release fall into the same poll, so the key never reads as held.
  EXPECT_EQ(api_.keys_pressed[41], 1);
  EXPECT_EQ(api_.keys_released[41], 1);
  EXPECT_EQ(api_.keys_down[41], 0);
  poll();
  EXPECT_EQ(api_.keys_pressed[41], 0);
}

TEST_F(CloseMessages, StartScreenEndsAfterItsLongestTimeOrWhenClosed) {
  splash_begin();
  // The limit itself still belongs to the start screen; one millisecond more ends it.
  EXPECT_FALSE(splash_over(kSplashLongestMs));
  EXPECT_TRUE(splash_over(kSplashLongestMs + 1));
  SplashDismissed = 1;
  splash_begin();
  EXPECT_FALSE(splash_over(0)) << "a new start screen forgets an earlier close";
}

TEST_F(WindowState, LeavesWhatItDoesNotHandleToTheSystem) {
  const struct {
    uint32_t message;
    message_action action;
  } routes[] = {
      {kWmLButtonDoubleClick, message_action::pass_on},
      {kWmSysChar, message_action::pass_on},
      {kWmSetCursor, message_action::pass_on},
      {kWmEraseBackground, message_action::background_done},
      {kWmPaint, message_action::paint},
  };
  for (const auto& route : routes) {
    SCOPED_TRACE(route.message);
    // All routes get wParam 1, which would read as a character if kWmSysChar were queued like
    // kWmChar; the empty queue below rules that out.
    EXPECT_EQ(send(route.message, 1, point_lparam(3, 4)), route.action);
  }
  poll();
  EXPECT_EQ(api_.mouse_pressed, 0) << "a double click is no press";
  EXPECT_EQ(input::input_char(), -1);
}

}  // namespace
}  // namespace qorven::window
