// Recorded input replays as the application saw it: a sequence of polls a
// host published is turned into a script by the recorder, and the script
// replayed publishes the very same input blocks, poll by poll.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host_common/input_chars.h"
#include "host_common/input_state.h"
#include "input_recorder.h"
#include "input_script.h"
#include "scripted_input.h"

namespace {

namespace input = qorven::input;
using tavix::capture::InputEvent;
using tavix::capture::InputRecorder;
using tavix::capture::ScriptedInput;

constexpr size_t kBlockStart = offsetof(tavix_api, keys_down);
constexpr size_t kBlockSize = offsetof(tavix_api, fs_open) - kBlockStart;

std::vector<uint8_t> block_of(const tavix_api& api) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&api) + kBlockStart;
  return {bytes, bytes + kBlockSize};
}

// What a host does between two polls, as calls of the shared input rules.
using Activity = void (*)(tavix_api&);

const std::vector<Activity> kPolls = {
    [](tavix_api&) {},
    [](tavix_api& api) { input::input_key(api, 79, true); },
    [](tavix_api& api) {
      input::input_key(api, 79, false);  // released and pressed again
      input::input_key(api, 79, true);
      input::input_key(api, 4, true);  // a tap
      input::input_key(api, 4, false);
    },
    [](tavix_api& api) {
      input::input_key(api, 225, true);
      input::input_motion(api, 100, 50, 100, 50);
      input::input_button(api, input::kButtonLeft, true);
      input::input_button(api, input::kButtonLeft, false);
      input::input_button(api, input::kButtonRight, true);
    },
    [](tavix_api& api) {
      // Motion that is not the step between positions (a pointer held at an edge).
      input::input_motion(api, 100, 50, 7, -3);
      input::input_wheel(-2);
      input::input_key(api, 79, false);
      input::input_key(api, 79, true);
      input::input_key(api, 79, false);
    },
    [](tavix_api& api) {
      input::input_close_request();
      input::input_button(api, input::kButtonRight, false);
      input::input_button(api, input::kButtonRight, true);
      input::input_key(api, 225, false);
    },
    [](tavix_api&) {},
};

class InputReplay : public testing::Test {
 protected:
  void TearDown() override {
    input::pending_reset();
    input::chars_reset();
  }
};

TEST_F(InputReplay, ARecordedScriptPublishesWhatTheHostDid) {
  input::pending_reset();
  tavix_api host{};
  InputRecorder recorder;
  std::vector<std::vector<uint8_t>> published;
  std::string script;
  for (size_t poll = 0; poll < kPolls.size(); ++poll) {
    kPolls[poll](host);
    input::input_publish(host);
    published.push_back(block_of(host));
    // One poll a frame, the first while frame 1 is drawn.
    for (const InputEvent& event : recorder.observe(host, poll + 1))
      script += tavix::capture::format_event(event);
  }

  ScriptedInput replay(tavix::capture::parse_script(script));
  tavix_api shown{};
  for (size_t poll = 0; poll < kPolls.size(); ++poll) {
    replay.poll(shown, poll + 1);
    EXPECT_EQ(block_of(shown), published[poll]) << "poll " << poll + 1 << " of\n" << script;
  }
}

TEST_F(InputReplay, CharactersComeOutAsTheFramesTextAndReplayInOrder) {
  InputRecorder recorder;
  for (int32_t c : {'h', 'i'})
    recorder.character(c, 3);
  tavix_api host{};
  std::vector<InputEvent> events = recorder.observe(host, 4);
  recorder.character('!', 4);
  for (const InputEvent& event : recorder.flush_text())
    events.push_back(event);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(format_event(events[0]), "3 text \"hi\"\n");
  EXPECT_EQ(format_event(events[1]), "4 text \"!\"\n");

  ScriptedInput replay(events);
  tavix_api shown{};
  replay.poll(shown, 2);
  EXPECT_EQ(ScriptedInput::next_char(), -1);
  replay.poll(shown, 3);
  EXPECT_EQ(ScriptedInput::next_char(), 'h');
  EXPECT_EQ(ScriptedInput::next_char(), 'i');
  EXPECT_EQ(ScriptedInput::next_char(), -1);
}

TEST_F(InputReplay, AFrameWithoutAPollHandsItsEventsToTheNextOne) {
  ScriptedInput replay(tavix::capture::parse_script("2 tap ENTER\n"));
  tavix_api shown{};
  replay.poll(shown, 1);
  EXPECT_EQ(shown.keys_pressed[40], 0);
  replay.poll(shown, 5);
  EXPECT_EQ(shown.keys_pressed[40], 1);
  EXPECT_EQ(shown.keys_released[40], 1);
  EXPECT_EQ(shown.keys_down[40], 0);
  replay.poll(shown, 5);
  EXPECT_EQ(shown.keys_pressed[40], 0);
}

}  // namespace
