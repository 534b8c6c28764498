// Translation of exact SDL events, injected in-process, into the input block.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "host_harness.h"
#include "sdl_test_support.h"

namespace {

// Builds SDL events by hand, pushes them onto SDL's queue and checks what one input_poll makes of
// them in the key, text and mouse fields. The push helpers fill in just the event fields the tests
// need, and with_window supplies a running host whose window is already open. Events take effect
// at the next poll, so the tests push first, poll, then compare. Edges, motion deltas and wheel
// amounts last for one poll, while held keys, held buttons and the pointer position persist.
void push(const SDL_Event& event) {
  // SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered out and a negative
  // value on error. The assertion leaves only this helper, so the calling test goes on.
  ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&event)), 1);
}

// Pushing an event does not change SDL's own keyboard state, so the host can learn of these keys
// only from the events. The code is an int so that values outside the host's table can be sent
// too.
void push_key(int scancode, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  push(e);
}

void push_text(const std::string& text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The event starts zeroed and the last byte is left out of the copy, so even a text that is cut
  // short stays terminated.
  std::strncpy(e.text.text, text.c_str(), sizeof e.text.text - 1);
  push(e);
}

// SDL does not derive one pair from the other for a pushed event, so callers pass a position and a
// movement that agree.
void push_motion(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  push(e);
}

void push_button(int button, bool down, int x = 0, int y = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = static_cast<Uint8>(button);
  e.button.x = x;
  e.button.y = y;
  push(e);
}

void push_wheel(int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  // A horizontal amount that differs from the vertical ones, so that mixing it into mouse_wheel
  // would spoil the expected sums.
  e.wheel.x = 7;
  push(e);
}

void push_quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
}

// Runs `body` with the window open and its creation events drained.
void with_window(const std::function<void(const tavix_api&)>& body) {
  qorven::test::use_drivers("dummy", "dummy");
  EXPECT_EQ(qorven::test::run_in_host([&](const tavix_api& api) {
              // The first poll opens the window. The second takes the events that opening queued
              // and clears what they left in the one-poll fields.
              api.input_poll();
              api.input_poll();
              body(api);
              return 0;
            }),
            0);
}

TEST(KeyEvents, PressAndReleaseBetweenPollsShowBothEdgesOnce) {
  with_window([](const tavix_api& api) {
    push_key(4, true);
    push_key(4, false);
    api.input_poll();
    EXPECT_EQ(api.keys_pressed[4], 1);
    EXPECT_EQ(api.keys_released[4], 1);
    EXPECT_EQ(api.keys_down[4], 0);
    api.input_poll();
    EXPECT_EQ(api.keys_pressed[4], 0);
    EXPECT_EQ(api.keys_released[4], 0);
  });
}

TEST(KeyEvents, HeldKeyGivesOnePressEdgeAndRepeatsNone) {
  with_window([](const tavix_api& api) {
    push_key(44, true);
    api.input_poll();
    EXPECT_EQ(api.keys_pressed[44], 1);
    for (int poll = 0; poll < 3; ++poll) {
      // Neither a flagged repeat nor a plain second press may raise another edge while the key is
      // down.
      push_key(44, true, true);
      push_key(44, true);  // a second press without release changes nothing
      api.input_poll();
      EXPECT_EQ(api.keys_pressed[44], 0);
      EXPECT_EQ(api.keys_down[44], 1);
    }
    push_key(44, false, true);  // a repeat flag on a release is also ignored
    api.input_poll();
    EXPECT_EQ(api.keys_down[44], 1);
    push_key(44, false);
    api.input_poll();
    EXPECT_EQ(api.keys_released[44], 1);
    EXPECT_EQ(api.keys_down[44], 0);
  });
}

TEST(KeyEvents, CodesOutsideTheTableAreIgnored) {
  with_window([](const tavix_api& api) {
    // 0 lies inside the table but is ignored as well. Cut to eight bits, 256, 300 and 511 would
    // land on 0, 44 and 255, which is why the whole table is checked.
    for (int code : {0, 256, 300, 511})
      push_key(code, true);
    api.input_poll();
    for (int i = 0; i < 256; ++i)
      EXPECT_EQ(api.keys_pressed[i], 0) << i;
    EXPECT_EQ(api.keys_down[0], 0);
  });
}

TEST(KeyEvents, FirstAndLastCodesAreKept) {
  with_window([](const tavix_api& api) {
    // The two ends of the accepted range, 1 to 255.
    for (int code : {1, 255}) {
      SCOPED_TRACE(code);
      push_key(code, true);
      api.input_poll();
      EXPECT_EQ(api.keys_pressed[code], 1);
      EXPECT_EQ(api.keys_down[code], 1);
      push_key(code, false);
      api.input_poll();
      EXPECT_EQ(api.keys_released[code], 1);
    }
  });
}

TEST(KeyEvents, EveryModifierKeyHasItsBitWhileHeld) {
  with_window([](const tavix_api& api) {
    for (int i = 0; i < 8; ++i) {
      // Scancodes 224 to 231 map to bits 0 to 7 in order, so 226 gives the value 4.
      push_key(224 + i, true);
      api.input_poll();
      // The second poll brings no new event, so the bit must come from the held state and not from
      // the press edge.
      api.input_poll();
      EXPECT_EQ(api.key_modifiers, 1u << i) << i;
      push_key(224 + i, false);
      api.input_poll();
      EXPECT_EQ(api.key_modifiers, 0u) << i;
    }
  });
}

TEST(KeyEvents, CloseRequestIsEscapePressedAndReleased) {
  with_window([](const tavix_api& api) {
    push_quit();
    api.input_poll();
    // Both edges appear in one poll while the key does not count as held, just like a quick tap.
    EXPECT_EQ(api.keys_pressed[41], 1);
    EXPECT_EQ(api.keys_released[41], 1);
    EXPECT_EQ(api.keys_down[41], 0);
    api.input_poll();
    EXPECT_EQ(api.keys_pressed[41], 0);
  });
}

TEST(TextEvents, TheFirstByteOfAnAsciiEventIsQueuedInOrder) {
  with_window([](const tavix_api& api) {
    EXPECT_EQ(api.input_char(), -1);
    push_text("a");
    push_text("\xC3\xA9");      // é
    push_text("\xE2\x82\xAC");  // €
    push_text("");
    push_text("bc");  // only the first byte of an event counts
    // Begins with a non-ASCII byte, so the event is dropped together with its "d". The literal is
    // split because "\xA9d" would be read as one longer hex escape.
    push_text(
        "\xC3\xA9"
        "d");
    push_text("~");
    EXPECT_EQ(api.input_char(), -1) << "characters arrive only through a poll";
    api.input_poll();
    for (int expected : {'a', 'b', '~'})
      EXPECT_EQ(api.input_char(), expected);
    EXPECT_EQ(api.input_char(), -1);
  });
}

// Characters pile up over several polls until 256 are waiting. Of the 300 sent, the last 44 are
// dropped and the older ones are kept.
TEST(TextEvents, AFullQueueKeepsTheFirst256) {
  with_window([](const tavix_api& api) {
    for (int i = 0; i < 300; ++i) {
      // The remainder keeps the codes between 32 and 121, which are printable ASCII. Character 255
      // is 32 + 75, or 'k'.
      push_text(std::string(1, static_cast<char>(' ' + i % 90)));
      if (i % 50 == 49)
        api.input_poll();  // SDL's own queue is bounded too
    }
    api.input_poll();
    for (int i = 0; i < 256; ++i)
      ASSERT_EQ(api.input_char(), ' ' + i % 90) << i;
    EXPECT_EQ(api.input_char(), -1);
    push_text("z");
    api.input_poll();
    EXPECT_EQ(api.input_char(), 'z') << "the ring wraps once drained";
  });
}

TEST(MouseEvents, ButtonsMapToTheirBitsAndOthersAreIgnored) {
  struct Case {
    int sdl_button;
    uint8_t bit;
  };
  with_window([](const tavix_api& api) {
    // The middle button, SDL's 2, has bit 4 and the right button, SDL's 3, has bit 2, so the bits
    // do not follow SDL's numbering. Buttons 4 and 5 have no bit.
    for (const Case& c : {Case{1, 1}, Case{2, 4}, Case{3, 2}, Case{4, 0}, Case{5, 0}}) {
      SCOPED_TRACE(c.sdl_button);
      push_button(c.sdl_button, true, 400, 300);
      // A second press or release in the same poll must change nothing, hence the doubled calls.
      push_button(c.sdl_button, true);
      api.input_poll();
      EXPECT_EQ(api.mouse_pressed, c.bit);
      EXPECT_EQ(api.mouse_buttons, c.bit);
      push_button(c.sdl_button, false);
      push_button(c.sdl_button, false);
      api.input_poll();
      EXPECT_EQ(api.mouse_released, c.bit);
      EXPECT_EQ(api.mouse_buttons, 0);
      api.input_poll();
      EXPECT_EQ(api.mouse_pressed | api.mouse_released, 0);
    }
    EXPECT_EQ(api.mouse_x, 0) << "button events do not move the pointer";
  });
}

// An up event for something not held (it went down before the window had
// the focus) changes nothing.
TEST(Releases, WithoutAPressAreNoEdges) {
  struct Case {
    const char* name;
    // Each case sends only the up event, with no press before it.
    std::function<void()> release;
  };
  with_window([](const tavix_api& api) {
    for (const Case& c :
         {Case{"key", [] { push_key(4, false); }}, Case{"left", [] { push_button(1, false); }},
          Case{"middle", [] { push_button(2, false); }},
          Case{"right", [] { push_button(3, false); }}}) {
      SCOPED_TRACE(c.name);
      c.release();
      api.input_poll();
      EXPECT_EQ(api.keys_released[4], 0);
      EXPECT_EQ(api.mouse_released, 0);
      EXPECT_EQ(api.mouse_buttons, 0);
    }
  });
}

TEST(MouseEvents, MotionAndWheelSumForOnePoll) {
  with_window([](const tavix_api& api) {
    push_motion(110, 95, 10, -5);
    push_motion(113, 99, 3, 4);
    push_wheel(1);
    push_wheel(1);
    api.input_poll();
    EXPECT_EQ(api.mouse_x, 113);
    EXPECT_EQ(api.mouse_y, 99);
    // Deltas add up, 10 + 3 and -5 + 4, whereas the position is that of the last event.
    EXPECT_EQ(api.mouse_dx, 13);
    EXPECT_EQ(api.mouse_dy, -1);
    EXPECT_EQ(api.mouse_wheel, 2);
    push_wheel(-1);
    api.input_poll();
    EXPECT_EQ(api.mouse_wheel, -1);
    EXPECT_EQ(api.mouse_dx, 0);
    EXPECT_EQ(api.mouse_x, 113);
    api.input_poll();
    EXPECT_EQ(api.mouse_wheel, 0);
  });
}

// Sums stay at the limits of int32_t: the largest value plus itself, or plus 1, remains the
// largest, and the smallest plus itself remains the smallest.
TEST(MouseEvents, HugeAmountsPinInsteadOfOverflowing) {
  with_window([](const tavix_api& api) {
    constexpr int32_t high = std::numeric_limits<int32_t>::max();
    constexpr int32_t low = std::numeric_limits<int32_t>::min();
    push_motion(0, 0, high, low);
    push_motion(0, 0, high, low);
    push_wheel(high);
    push_wheel(1);
    api.input_poll();
    EXPECT_EQ(api.mouse_dx, high);
    EXPECT_EQ(api.mouse_dy, low);
    EXPECT_EQ(api.mouse_wheel, high);
  });
}

}  // namespace
