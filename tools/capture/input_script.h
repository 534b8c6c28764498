// Input scripts (.tvi): what the application sees at each poll, one event a
// line, "FRAME EVENT ARGUMENTS". Frame N's events reach the application at
// its first input_poll after it has presented N - 1 frames, the way a
// host's window would deliver them in that time. The format is described
// in the README ("Testing your application").
#ifndef TAVIX_TOOLS_CAPTURE_INPUT_SCRIPT_H
#define TAVIX_TOOLS_CAPTURE_INPUT_SCRIPT_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavix::capture {

enum class EventKind {
  kKeyDown,        // down KEY
  kKeyUp,          // up KEY
  kKeyTap,         // tap KEY: down and up in one poll
  kText,           // text "CHARACTERS"
  kPointer,        // pointer X Y [DX DY]
  kButtonPress,    // press BUTTON
  kButtonRelease,  // release BUTTON
  kButtonClick,    // click BUTTON: press and release in one poll
  kWheel,          // wheel NOTCHES
  kClose,          // close: the window's close button
};

struct InputEvent {
  uint64_t frame = 0;
  EventKind kind = EventKind::kKeyDown;
  uint32_t code = 0;  // key code, or button bit
  int32_t x = 0;
  int32_t y = 0;
  // Pointer motion; without it the motion is the step from the last position.
  bool has_motion = false;
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t notches = 0;
  std::string text;  // ASCII 1 to 127

  bool operator==(const InputEvent&) const = default;
};

// A script the parser refuses: "line N: REASON".
class ScriptError : public std::runtime_error {
 public:
  ScriptError(size_t line, const std::string& reason);
  size_t line() const { return line_; }

 private:
  size_t line_;
};

// Every event of a script, in order. Blank lines and lines starting with #
// are skipped. Refused with the line number: an unknown event, a frame
// number below 1 or below the one before, an unknown key or button name,
// a missing, extra or out-of-range argument, a text that is not closed or
// not ASCII, and a last line without its end of line (a cut file).
std::vector<InputEvent> parse_script(std::string_view text);

// One event as a script line, with its end of line; parse_script reads it
// back as the same event.
std::string format_event(const InputEvent& event);

}  // namespace tavix::capture

#endif
