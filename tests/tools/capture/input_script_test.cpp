// Input scripts: what a hand-written or cut file is refused for, with its
// line, and every event written and read back unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_script.h"

namespace {

using tavix::capture::EventKind;
using tavix::capture::format_event;
using tavix::capture::InputEvent;
using tavix::capture::parse_script;
using tavix::capture::ScriptError;

// Feeds scripts to parse_script from three sides: faulty text that must give an exact message,
// accepted text whose frames and key codes are known, and events that format_event wrote. The last
// ties the two functions together, so a change to the script's syntax has to be made in both.
struct Refusal {
  const char* script;
  const char* message;
};

class RefusedScript : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedScript, NamesTheLineAndTheFault) {
  // Catches the error by hand because its text is compared as well as its type. FAIL is reached
  // only if the script was accepted.
  try {
    parse_script(GetParam().script);
    FAIL() << "accepted: " << GetParam().script;
  } catch (const ScriptError& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedScript,
    testing::Values(
        Refusal{"1 down A\n2 jump\n", "line 2: unknown event 'jump'"},
        // A binary file's bytes reach the terminal escaped and cut.
        Refusal{"1 \x1B[2J\xFF\n", "line 1: unknown event '\\x1B[2J\\xFF'"},
        Refusal{"1 down ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n",
                "line 1: unknown key name 'ABCDEFGHIJKLMNOPQRSTUVWXYZ012345...'"},
        Refusal{"# moves\n5 down A\n\n4 up A\n", "line 4: frame 4 comes after frame 5"},
        Refusal{"1 down SHIFT\n", "line 1: unknown key name 'SHIFT'"},
        Refusal{"1 down a\n", "line 1: unknown key name 'a'"},
        Refusal{"1 down USAGE_0\n", "line 1: unknown key name 'USAGE_0'"},
        Refusal{"1 down A\n2 up A", "line 2: the line is cut off (no end of line)"},
        Refusal{"1 down\n", "line 1: missing key name"},
        Refusal{"3 pointer 10\n", "line 1: missing pointer y"},
        Refusal{"3 pointer 10 20 1\n", "line 1: missing motion y"},
        Refusal{"1 tap A B\n", "line 1: unexpected 'B' after the tap event"},
        Refusal{"0 down A\n",
                "line 1: frame number '0' is not a number from 1 to 9223372036854775807"},
        Refusal{"x down A\n",
                "line 1: frame number 'x' is not a number from 1 to 9223372036854775807"},
        Refusal{"1 wheel 1.5\n",
                "line 1: wheel notches '1.5' is not a number from -2147483648 to 2147483647"},
        Refusal{"1 press thumb\n", "line 1: unknown button 'thumb' (left, right or middle)"},
        Refusal{"1 text \"open\n", "line 1: the text has no closing quote"},
        Refusal{"1 text hi\n", "line 1: the text must be in double quotes"},
        Refusal{"1 text \"\\q\"\n", "line 1: unknown escape \\q"},
        Refusal{"1 text \"\\x8\"\n", "line 1: \\x needs two hexadecimal digits"},
        Refusal{"1 text \"\xC3\xA9\"\n",
                "line 1: the text holds a character outside ASCII 1 to 127"},
        Refusal{"1 text \"\"\n", "line 1: the text is empty"}));

TEST(InputScript, SkipsCommentsBlankLinesAndCarriageReturns) {
  const std::vector<InputEvent> events =
      parse_script("# a script\r\n\n   \t\n  # indented comment\n7 tap ENTER\r\n");
  // Of the five lines only the last is an event, and its carriage return does not become part of
  // the key name ENTER.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].frame, 7u);
  EXPECT_EQ(events[0].kind, EventKind::kKeyTap);
  EXPECT_EQ(events[0].code, 40u);
}

TEST(InputScript, ReadsTheHeaderNamesAndUnnamedCodes) {
  const std::vector<InputEvent> events =
      parse_script("1 down LEFT_SHIFT\n1 down KP_ENTER\n1 down 7\n1 down USAGE_104\n");
  // All four events share frame 1: frames may repeat but not go back.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].code, 225u);
  EXPECT_EQ(events[1].code, 88u);
  EXPECT_EQ(events[2].code, 36u);  // the 7 key, not code 7
  // A key can also be given by number, with the USAGE_ prefix keeping it apart from the digit
  // keys.
  EXPECT_EQ(events[3].code, 104u);
}

// Sets what every event has; the caller fills in the fields its kind needs through events.back(),
// and the rest keep their defaults.
InputEvent event(uint64_t frame, EventKind kind) {
  InputEvent made;
  made.frame = frame;
  made.kind = kind;
  return made;
}

TEST(InputScript, EveryEventReadsBackAsWritten) {
  std::vector<InputEvent> events;
  // The kinds that carry nothing but a code share one loop, all on frame 1.
  for (auto [kind, code] : {std::pair{EventKind::kKeyDown, 79u},
                            {EventKind::kKeyUp, 231u},
                            {EventKind::kKeyTap, 200u},
                            {EventKind::kButtonPress, 1u},
                            {EventKind::kButtonRelease, 4u},
                            {EventKind::kButtonClick, 2u}}) {
    events.push_back(event(1, kind));
    events.back().code = code;
  }
  events.push_back(event(2, EventKind::kText));
  // Quotes, the backslash and control characters would break a quoted one-line text if written as
  // they are, so they must be escaped and restored. 1 and 127 are the two ends of the accepted
  // range.
  events.back().text = "say \"hi\"\\\n\t\r\x01\x7F";
  events.push_back(event(2, EventKind::kPointer));
  events.back().x = -5;
  // The largest 32-bit value, and a negative x above, show that positions are signed and not cut.
  events.back().y = 2147483647;
  events.push_back(event(3, EventKind::kPointer));
  // Tells a pointer event with its own motion from one with a position alone, like the event
  // before it.
  events.back().has_motion = true;
  // The smallest 32-bit value, written as a subtraction because 2147483648 does not fit an int.
  events.back().dx = -2147483647 - 1;
  events.back().dy = 3;
  events.push_back(event(3, EventKind::kWheel));
  events.back().notches = -2;
  // Events are added in rising frame order, since the parser refuses a frame lower than the one
  // before.
  events.push_back(event(9, EventKind::kClose));
  std::string script;
  for (const InputEvent& one : events)
    script += format_event(one);
  // Comparing whole vectors also catches an event lost, added or moved.
  EXPECT_EQ(parse_script(script), events) << script;
}

}  // namespace
