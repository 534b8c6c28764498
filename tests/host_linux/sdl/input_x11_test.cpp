// Real X input, injected by X clients into a private X server, as the
// application sees it after its polls.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sdl_host.h>

#include <functional>
#include <string>

#include "host_harness.h"
#include "sdl_test_support.h"
#include "x_server.h"

namespace {

using qorven::test::EventCounter;
using qorven::test::pump_until;
using qorven::test::run_command;

// Drives the host with input that X clients send to a private X server, so that the events pass
// through SDL's X11 driver. Each test runs inside with_x_window, which hands it a Scene with the
// host's api, the X window's name and a counter of SDL events. To check what a single poll shows,
// a test injects input, waits with pump_until for the events to be counted, then polls once. Where
// the input persists or the arrival time does not matter, poll_until polls until the condition
// holds. Injection is asynchronous, so reading the fields without one of these waits would race
// with the server.
struct Scene {
  const tavix_api& api;
  std::string window;
  EventCounter& events;
};

// Polls until `done` holds, for at most 30 seconds.
bool poll_until(const tavix_api& api, const std::function<bool()>& done) {
  // The condition is tested after each poll, so an edge that lasts one poll is seen in the poll
  // that raised it and the waiting stops there.
  return qorven::test::wait_until([&] {
    api.input_poll();
    return done();
  });
}

void xdotool(const std::string& arguments) {
  // A failed command ends this helper only, and the test runs on to its own expectations.
  ASSERT_EQ(run_command("xdotool " + arguments), 0) << arguments;
}

// Opens the window, puts the pointer at (100, 100) inside it, waits until
// the host has seen both the pointer there and the keyboard focus, and
// starts counting events from there.
void with_x_window(const std::function<void(Scene&)>& body) {
  // Declared outside the run, so the server outlives the host that is connected to it.
  qorven::test::PrivateXServer x;
  ASSERT_TRUE(x.running());
  qorven::test::use_drivers("x11", "dummy");
  EXPECT_EQ(qorven::test::run_in_host([&](const tavix_api& api) {
              // The window is opened by the first poll and has to exist before it can be looked
              // up.
              api.input_poll();
              const std::string window = qorven::test::find_runtime_window();
              EXPECT_FALSE(window.empty());
              EventCounter events;
              xdotool("mousemove --window " + window + " 100 100");
              // Both conditions matter: keys sent without the focus would not reach the window,
              // and the motion tests calculate from (100, 100).
              EXPECT_TRUE(poll_until(api, [&] {
                return api.mouse_x == 100 && api.mouse_y == 100 &&
                       SDL_GetKeyboardFocus() == qorven::Window;
              }));
              // Clears the motion deltas left by placing the pointer. The counter is reset
              // afterwards, so a test starts from zero in both.
              api.input_poll();
              events.reset();
              // Holds references to the api and to the local counter, so it must not be kept
              // beyond the body.
              Scene scene{api, window, events};
              body(scene);
              return 0;
            }),
            0);
}

TEST(XKeyboard, TapBetweenPollsShowsBothEdgesAndTheCharacter) {
  with_x_window([](Scene& s) {
    xdotool("key a");
    EXPECT_TRUE(pump_until([&] { return s.events.count(SDL_KEYUP) >= 1; }));
    // The text event is counted apart from the key events. Both must have arrived before the
    // single poll, or that poll could miss the character.
    EXPECT_TRUE(pump_until([&] { return s.events.count(SDL_TEXTINPUT) >= 1; }));
    s.api.input_poll();
    EXPECT_EQ(s.api.keys_pressed[4], 1);
    EXPECT_EQ(s.api.keys_released[4], 1);
    EXPECT_EQ(s.api.keys_down[4], 0);
    EXPECT_EQ(s.api.input_char(), 'a');
    EXPECT_EQ(s.api.input_char(), -1);
    s.api.input_poll();
    EXPECT_EQ(s.api.keys_pressed[4], 0);
    EXPECT_EQ(s.api.keys_released[4], 0);
  });
}

TEST(XKeyboard, HeldKeyGivesOnePressEdgeHoweverItRepeats) {
  with_x_window([](Scene& s) {
    xdotool("keydown a");
    int presses = 0;
    EXPECT_TRUE(poll_until(s.api, [&] {
      // Adds up the edge from each poll, so an extra press in any poll before the third repeat
      // would raise the sum above 1.
      presses += s.api.keys_pressed[4];
      return s.events.key_repeats() >= 3;
    }));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(s.api.keys_down[4], 1);
    xdotool("keyup a");
    EXPECT_TRUE(poll_until(s.api, [&] { return s.api.keys_released[4] == 1; }));
    // The wait ended in the very poll that showed the release, so this reads the state of that
    // same poll.
    EXPECT_EQ(s.api.keys_down[4], 0);
  });
}

TEST(XKeyboard, LeftShiftSetsItsModifierBitWhileHeld) {
  with_x_window([](Scene& s) {
    xdotool("keydown shift");
    // Left shift is scancode 225, one above the first modifier, so it has bit 1 and the value 2.
    EXPECT_TRUE(poll_until(s.api, [&] { return s.api.key_modifiers == 2; }));
    EXPECT_EQ(s.api.keys_down[225], 1);
    s.api.input_poll();
    s.api.input_poll();
    EXPECT_EQ(s.api.key_modifiers, 2);
    xdotool("keyup shift");
    EXPECT_TRUE(poll_until(s.api, [&] { return s.api.key_modifiers == 0; }));
  });
}

TEST(XKeyboard, TypedNonAsciiTextIsIgnored) {
  with_x_window([](Scene& s) {
    // Typed through a key of its own, as a keyboard layout with é has it.
    ASSERT_TRUE(qorven::test::map_spare_key("eacute"));
    xdotool("type 'é'");
    // Waiting for this event proves that the é was delivered. Its absence below then means the
    // host dropped it, not that it was late.
    EXPECT_TRUE(pump_until([&] { return s.events.count(SDL_TEXTINPUT) >= 1; }));
    xdotool("type 'b'");
    EXPECT_TRUE(pump_until([&] { return s.events.count(SDL_TEXTINPUT) >= 2; }));
    s.api.input_poll();
    EXPECT_EQ(s.api.input_char(), 'b');
    EXPECT_EQ(s.api.input_char(), -1);
  });
}

TEST(XKeyboard, CloseRequestIsEscapeAndLeavesTheWindowOpen) {
  with_x_window([](Scene& s) {
    ASSERT_TRUE(qorven::test::send_close_request(s.window));
    // The close request reaches SDL as a quit event, which the host turns into key 41 without
    // closing the window.
    EXPECT_TRUE(pump_until([&] { return s.events.count(SDL_QUIT) >= 1; }));
    s.api.input_poll();
    EXPECT_EQ(s.api.keys_pressed[41], 1);
    EXPECT_EQ(s.api.keys_released[41], 1);
    EXPECT_EQ(s.api.keys_down[41], 0);
    s.api.input_poll();
    EXPECT_EQ(s.api.keys_pressed[41], 0);
    EXPECT_NE(qorven::Window, nullptr);
    EXPECT_TRUE(qorven::test::runtime_window_exists());
  });
}

TEST(XPointer, RelativeMotionSumsForOnePoll) {
  with_x_window([](Scene& s) {
    // The double dash ends xdotool's options, so -5 is read as a distance.
    xdotool("mousemove_relative -- 10 -5");
    EXPECT_TRUE(pump_until([&] { return s.events.count(SDL_MOUSEMOTION) >= 1; }));
    xdotool("mousemove_relative -- 3 4");
    // The count is cumulative, so the second movement makes it 2. With both events waiting, one
    // poll sums 10 + 3 and -5 + 4, and the pointer goes from (100, 100) to (113, 99).
    EXPECT_TRUE(pump_until([&] { return s.events.count(SDL_MOUSEMOTION) >= 2; }));
    s.api.input_poll();
    EXPECT_EQ(s.api.mouse_dx, 13);
    EXPECT_EQ(s.api.mouse_dy, -1);
    EXPECT_EQ(s.api.mouse_x, 113);
    EXPECT_EQ(s.api.mouse_y, 99);
    s.api.input_poll();
    EXPECT_EQ(s.api.mouse_dx, 0);
    EXPECT_EQ(s.api.mouse_x, 113);
  });
}

TEST(XPointer, ClicksOfTheThreeButtons) {
  struct Case {
    int x_button;
    uint8_t bit;
  };
  with_x_window([](Scene& s) {
    // Releases seen so far. The counter is not reset between clicks, so a count above this number
    // means the new click's release has arrived, with its press before it.
    int ups = 0;
    for (const Case& c : {Case{1, 1}, Case{2, 4}, Case{3, 2}}) {
      SCOPED_TRACE(c.x_button);
      xdotool("click " + std::to_string(c.x_button));
      EXPECT_TRUE(pump_until([&] { return s.events.count(SDL_MOUSEBUTTONUP) > ups; }));
      ++ups;
      s.api.input_poll();
      EXPECT_EQ(s.api.mouse_pressed, c.bit);
      EXPECT_EQ(s.api.mouse_released, c.bit);
      EXPECT_EQ(s.api.mouse_buttons, 0);
    }
  });
}

TEST(XPointer, HeldMiddleButtonIsBit4) {
  with_x_window([](Scene& s) {
    xdotool("mousedown 2");
    EXPECT_TRUE(poll_until(s.api, [&] { return s.api.mouse_buttons == 4; }));
    // Still set because poll_until stopped at the poll in which the button went down. The next
    // poll clears it while the held bit stays.
    EXPECT_EQ(s.api.mouse_pressed, 4);
    s.api.input_poll();
    EXPECT_EQ(s.api.mouse_pressed, 0);
    EXPECT_EQ(s.api.mouse_buttons, 4);
    xdotool("mouseup 2");
    EXPECT_TRUE(poll_until(s.api, [&] { return s.api.mouse_released == 4; }));
    EXPECT_EQ(s.api.mouse_buttons, 0);
  });
}

// SDL drops a press that comes within 10 ms of the window gaining the
// focus, as a window manager's click to focus would be; the host keeps it.
// The press here follows the focus by about a millisecond.
TEST(XPointer, PressRightAfterTheFocusReturnsIsKept) {
  with_x_window([](Scene& s) {
    ASSERT_TRUE(qorven::test::set_focus(""));
    // SDL must notice the loss first, otherwise the wait below could succeed on the old focus and
    // no focus change would come before the press.
    EXPECT_TRUE(pump_until([] { return SDL_GetKeyboardFocus() == nullptr; }));
    ASSERT_TRUE(qorven::test::set_focus(s.window));
    EXPECT_TRUE(pump_until([] { return SDL_GetKeyboardFocus() == qorven::Window; }));
    ASSERT_TRUE(qorven::test::send_button(2, true));
    // If the press were dropped, the held bit would not appear and this wait would run out.
    EXPECT_TRUE(poll_until(s.api, [&] { return s.api.mouse_buttons == 4; }));
    EXPECT_EQ(s.api.mouse_pressed, 4);
    ASSERT_TRUE(qorven::test::send_button(2, false));
    EXPECT_TRUE(poll_until(s.api, [&] { return s.api.mouse_released == 4; }));
  });
}

TEST(XPointer, WheelNotchesSumForOnePoll) {
  with_x_window([](Scene& s) {
    // X reports wheel notches as clicks of button 4 for up and 5 for down. SDL turns them into
    // wheel events of +1 and -1.
    xdotool("click 4 click 4");
    EXPECT_TRUE(pump_until([&] { return s.events.count(SDL_MOUSEWHEEL) >= 2; }));
    s.api.input_poll();
    EXPECT_EQ(s.api.mouse_wheel, 2);
    s.api.input_poll();
    EXPECT_EQ(s.api.mouse_wheel, 0);
    xdotool("click 5");
    // Two notches were counted before, so the downward one is the third.
    EXPECT_TRUE(pump_until([&] { return s.events.count(SDL_MOUSEWHEEL) >= 3; }));
    s.api.input_poll();
    EXPECT_EQ(s.api.mouse_wheel, -1);
    EXPECT_EQ(s.api.mouse_pressed, 0) << "the wheel is not a button";
  });
}

}  // namespace
