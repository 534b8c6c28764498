/*
 * Reads input scripts into events and writes events back as script lines. parse_script() cuts the
 * text into lines, parse_line() takes a line's frame and event name, and read_arguments() picks
 * the argument readers by kind; they all draw words from one LineReader, whose fail() throws with
 * the line number. format_event() goes the other way and must stay in step: a new kind needs a row
 * in kEvents and a case in both switches.
 */
#include "input_script.h"

#include <array>
#include <charconv>
#include <limits>
#include <optional>

#include "key_names.h"

namespace tavix::capture {
namespace {

struct EventName {
  std::string_view name;
  EventKind kind;
};

constexpr std::array<EventName, 10> kEvents = {{
    {"down", EventKind::kKeyDown},
    {"up", EventKind::kKeyUp},
    {"tap", EventKind::kKeyTap},
    {"text", EventKind::kText},
    {"pointer", EventKind::kPointer},
    {"press", EventKind::kButtonPress},
    {"release", EventKind::kButtonRelease},
    {"click", EventKind::kButtonClick},
    {"wheel", EventKind::kWheel},
    {"close", EventKind::kClose},
}};

// Gives an empty view for a kind without a row in kEvents; format_event() would then write a line
// with no event name.
std::string_view event_name(EventKind kind) {
  for (const EventName& event : kEvents) {
    if (event.kind == kind)
      return event.name;
  }
  return {};
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// A word of the file as a refusal shows it: in quotes, bytes that are not
// printable ASCII as \xHH (a binary file must not reach the terminal raw),
// and cut after 32 bytes.
std::string shown_word(std::string_view word) {
  constexpr size_t kShown = 32;
  std::string out = "'";
  // Unsigned, so that a byte such as 0xE9 shifts to the digit index 14 and not to a negative one.
  for (unsigned char c : word.substr(0, kShown)) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      out += {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
    }
  }
  return out + (word.size() > kShown ? "...'" : "'");
}

// The words of one line; a text argument is one word from its opening quote
// to its closing one, kept with its quotes.
class LineReader {
 public:
  LineReader(std::string_view line, size_t number) : rest_(line), number_(number) {}

  std::optional<std::string_view> word() {
    skip_blanks();
    if (rest_.empty())
      return std::nullopt;
    size_t end = 0;
    if (rest_[0] == '"') {
      end = 1;
      while (end < rest_.size() && rest_[end] != '"')
        end += rest_[end] == '\\' ? 2 : 1;
      if (end >= rest_.size())
        fail("the text has no closing quote");
      ++end;
    } else {
      while (end < rest_.size() && !is_blank(rest_[end]))
        ++end;
    }
    // A quoted word ends at its closing quote even if no blank follows: "ab"cd gives "ab" and then
    // cd, which parse_line() refuses as unexpected.
    std::string_view taken = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return taken;
  }

  std::string_view needed(std::string_view what) {
    std::optional<std::string_view> taken = word();
    if (!taken)
      fail("missing " + std::string(what));
    return *taken;
  }

  bool at_end() {
    skip_blanks();
    return rest_.empty();
  }

  // Does not return, so callers may use the checked value straight after it.
  [[noreturn]] void fail(const std::string& reason) const { throw ScriptError(number_, reason); }

 private:
  void skip_blanks() {
    while (!rest_.empty() && is_blank(rest_[0]))
      rest_.remove_prefix(1);
  }

  std::string_view rest_;
  size_t number_;
};

template <typename Number>
Number number_in(LineReader& line, std::string_view what, int64_t low, int64_t high) {
  std::string_view word = line.needed(what);
  int64_t value = 0;
  const char* end = word.data() + word.size();
  // from_chars takes a minus sign but no plus sign, and stops at the first character that does not
  // fit; requiring stop to be the word's end refuses 12x. The value is read as 64 bits and checked
  // against low and high before the cast to the narrower type.
  auto [stop, error] = std::from_chars(word.data(), end, value);
  if (error != std::errc{} || stop != end || value < low || value > high)
    line.fail(std::string(what) + " " + shown_word(word) + " is not a number from " +
              std::to_string(low) + " to " + std::to_string(high));
  return static_cast<Number>(value);
}

int32_t coordinate(LineReader& line, std::string_view what) {
  return number_in<int32_t>(line, what, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max());
}

uint32_t key_argument(LineReader& line) {
  std::string_view name = line.needed("key name");
  std::optional<uint32_t> code = key_code(name);
  if (!code)
    line.fail("unknown key name " + shown_word(name));
  return *code;
}

uint8_t button_argument(LineReader& line) {
  std::string_view name = line.needed("button (left, right or middle)");
  std::optional<uint8_t> bit = button_bit(name);
  if (!bit)
    line.fail("unknown button " + shown_word(name) + " (left, right or middle)");
  return *bit;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The characters of a quoted text: \\, \", \n, \r, \t and \xHH escapes;
// only what a host can deliver, ASCII 1 to 127.
std::string text_argument(LineReader& line) {
  std::string_view quoted = line.needed("text in double quotes");
  // word() hands over a word with an opening quote only when it is closed, so what fails here is
  // an unquoted word.
  if (quoted.size() < 2 || quoted.front() != '"')
    line.fail("the text must be in double quotes");
  std::string_view body = quoted.substr(1, quoted.size() - 2);
  std::string text;
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c == '\\') {
      // A character always follows the backslash: word() stepped over escapes in pairs, so the
      // closing quote it found is not an escaped one.
      const char escaped = body[++i];
      if (escaped == 'x') {
        const int high = i + 1 < body.size() ? hex_digit(body[i + 1]) : -1;
        const int low = i + 2 < body.size() ? hex_digit(body[i + 2]) : -1;
        if (high < 0 || low < 0)
          line.fail("\\x needs two hexadecimal digits");
        c = static_cast<char>(high * 16 + low);
        // i stands on the x, so this leaves it on the second digit and the loop moves on. For \x41
        // the digits give 4 * 16 + 1 = 65, the letter A.
        i += 2;
      } else if (escaped == 'n' || escaped == 'r' || escaped == 't') {
        c = escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : '\t';
      } else if (escaped == '\\' || escaped == '"') {
        c = escaped;
      } else {
        line.fail(std::string("unknown escape \\") + escaped);
      }
    }
    // Checked after decoding, so \x00 and \x80 are refused just like the raw bytes.
    const auto code = static_cast<unsigned char>(c);
    if (code == 0 || code > 127)
      line.fail("the text holds a character outside ASCII 1 to 127");
    text += c;
  }
  if (text.empty())
    line.fail("the text is empty");
  return text;
}

void read_arguments(LineReader& line, InputEvent& event) {
  switch (event.kind) {
    case EventKind::kKeyDown:
    case EventKind::kKeyUp:
    case EventKind::kKeyTap:
      event.code = key_argument(line);
      break;
    case EventKind::kButtonPress:
    case EventKind::kButtonRelease:
    case EventKind::kButtonClick:
      event.code = button_argument(line);
      break;
    case EventKind::kText:
      event.text = text_argument(line);
      break;
    case EventKind::kPointer:
      event.x = coordinate(line, "pointer x");
      event.y = coordinate(line, "pointer y");
      // Motion is both numbers or neither: a third number alone fails as a missing motion y.
      if (!line.at_end()) {
        event.has_motion = true;
        event.dx = coordinate(line, "motion x");
        event.dy = coordinate(line, "motion y");
      }
      break;
    case EventKind::kWheel:
      event.notches = coordinate(line, "wheel notches");
      break;
    case EventKind::kClose:
      break;
  }
}

InputEvent parse_line(std::string_view text, size_t number, uint64_t previous_frame) {
  LineReader line(text, number);
  InputEvent event;
  // The upper limit is that of int64_t because number_in() reads into one.
  event.frame = number_in<uint64_t>(line, "frame number", 1, std::numeric_limits<int64_t>::max());
  // Several events may share a frame; only a step back is refused.
  if (event.frame < previous_frame)
    line.fail("frame " + std::to_string(event.frame) + " comes after frame " +
              std::to_string(previous_frame));
  std::string_view name = line.needed("event");
  const EventName* found = nullptr;
  for (const EventName& known : kEvents) {
    if (known.name == name)
      found = &known;
  }
  if (found == nullptr)
    line.fail("unknown event " + shown_word(name));
  event.kind = found->kind;
  read_arguments(line, event);
  if (std::optional<std::string_view> extra = line.word())
    line.fail("unexpected " + shown_word(*extra) + " after the " + std::string(name) + " event");
  return event;
}

bool skipped(std::string_view line) {
  size_t first = 0;
  while (first < line.size() && is_blank(line[first]))
    ++first;
  // Blanks may stand before the #, but a # after a complete event is refused as an extra word.
  return first == line.size() || line[first] == '#';
}

std::string quoted(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (code < 0x20 || code >= 0x7F) {
      // Always two digits, so a digit that follows stays a character of its own: byte 1 and then
      // the character 2 become \x012, which text_argument() reads back as the same two.
      out += "\\x";
      out += kDigits[code >> 4];
      out += kDigits[code & 0xF];
    } else {
      out += c;
    }
  }
  return out + '"';
}

}  // namespace

ScriptError::ScriptError(size_t line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason), line_(line) {}

std::vector<InputEvent> parse_script(std::string_view text) {
  std::vector<InputEvent> events;
  // The lowest frame parse_line() accepts, so the first event passes the order check.
  uint64_t previous_frame = 1;
  size_t number = 0;
  while (!text.empty()) {
    // Skipped lines count too, so the number in an error matches the line in the file, from 1.
    ++number;
    const size_t end = text.find('\n');
    if (end == std::string_view::npos)
      throw ScriptError(number, "the line is cut off (no end of line)");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    // Lets files with CR LF line ends read the same.
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (skipped(line))
      continue;
    events.push_back(parse_line(line, number, previous_frame));
    previous_frame = events.back().frame;
  }
  return events;
}

std::string format_event(const InputEvent& event) {
  std::string line = std::to_string(event.frame) + ' ' + std::string(event_name(event.kind));
  switch (event.kind) {
    case EventKind::kKeyDown:
    case EventKind::kKeyUp:
    case EventKind::kKeyTap:
      line += ' ' + key_name(event.code);
      break;
    case EventKind::kButtonPress:
    case EventKind::kButtonRelease:
    case EventKind::kButtonClick:
      line += ' ' + std::string(button_name(static_cast<uint8_t>(event.code)));
      break;
    case EventKind::kText:
      line += ' ' + quoted(event.text);
      break;
    case EventKind::kPointer:
      line += ' ' + std::to_string(event.x) + ' ' + std::to_string(event.y);
      // Written only when given, so that reading the line back restores has_motion as well.
      if (event.has_motion)
        line += ' ' + std::to_string(event.dx) + ' ' + std::to_string(event.dy);
      break;
    case EventKind::kWheel:
      line += ' ' + std::to_string(event.notches);
      break;
    case EventKind::kClose:
      break;
  }
  return line + '\n';
}

}  // namespace tavix::capture
