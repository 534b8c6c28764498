/*
 * Reads a capture request from text with one "name value" setting per line, and writes one in the
 * same form. parse_request splits the lines and refuses repeated names, and apply picks the reader
 * for each value. The readers throw RequestError without knowing where they are; parse_request
 * catches it and puts the line number in front.
 */
#include "capture_request.h"

#include <charconv>
#include <limits>
#include <optional>

#include "slot_families.h"

namespace tavix::capture {
namespace {

// Takes decimal digits and nothing else. A sign, a blank, a trailing letter as in "12x", an empty
// text or a number beyond 64 bits gives no value.
std::optional<uint64_t> whole_number(std::string_view text) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end)
    return std::nullopt;
  return value;
}

uint64_t number_value(std::string_view name, std::string_view value, uint64_t high) {
  std::optional<uint64_t> number = whole_number(value);
  if (!number || *number > high)
    throw RequestError(std::string(name) + ": '" + std::string(value) +
                       "' is not a number from 0 to " + std::to_string(high));
  return *number;
}

bool flag_value(std::string_view name, std::string_view value) {
  if (value != "0" && value != "1")
    throw RequestError(std::string(name) + ": '" + std::string(value) + "' is not 0 or 1");
  return value == "1";
}

// Both ends belong to the range, and a lone number is a range of one: "5" gives 5 to 5. "0-3",
// "7-3", "5-" and "1-2-3" are refused, the last because "2-3" after the first dash is no number.
FrameRange frame_range(std::string_view text) {
  const size_t dash = text.find('-');
  std::optional<uint64_t> first = whole_number(text.substr(0, dash));
  std::optional<uint64_t> last =
      dash == std::string_view::npos ? first : whole_number(text.substr(dash + 1));
  if (!first || !last || *first < 1 || *last < *first)
    throw RequestError("'" + std::string(text) +
                       "' is not a frame number (from 1) or a range FIRST-LAST");
  return {*first, *last};
}

void apply(CaptureRequest& request, std::string_view name, std::string_view value) {
  if (name == "frames") {
    request.frames = parse_frame_ranges(value);
  } else if (name == "last") {
    // The limit keeps the value within a signed 64-bit number as well.
    request.last = number_value(name, value, std::numeric_limits<int64_t>::max());
  } else if (name == "fixed-step") {
    // The bound of 3600000 is checked before the cast, so the narrowing to 32 bits loses nothing.
    request.fixed_step_ms = static_cast<uint32_t>(number_value(name, value, 3600000));
  } else if (name == "show") {
    request.show = flag_value(name, value);
  } else if (name == "script") {
    request.script = flag_value(name, value);
  } else if (name == "record-input") {
    request.record_input = flag_value(name, value);
  } else if (name == "record-audio") {
    request.record_audio = flag_value(name, value);
  } else if (name == "trace") {
    std::string unknown;
    std::optional<uint32_t> mask = parse_families(value, unknown);
    if (!mask)
      throw RequestError("trace: unknown slot family '" + unknown + "'");
    request.trace_families = *mask;
  } else {
    throw RequestError("unknown setting '" + std::string(name) + "'");
  }
}

}  // namespace

// Ranges may overlap or stand in any order, so they are tried one after another; an empty list
// keeps no frame.
bool CaptureRequest::keeps(uint64_t frame) const {
  for (const FrameRange& range : frames) {
    if (frame >= range.first && frame <= range.last)
      return true;
  }
  return false;
}

// "1,4-6" gives the ranges 1 to 1 and 4 to 6. An empty piece is an error, so "1,,3", a comma at
// the end and an empty text all throw, and a returned list has at least one range.
std::vector<FrameRange> parse_frame_ranges(std::string_view text) {
  std::vector<FrameRange> ranges;
  while (true) {
    const size_t comma = text.find(',');
    ranges.push_back(frame_range(text.substr(0, comma)));
    if (comma == std::string_view::npos)
      return ranges;
    text.remove_prefix(comma + 1);
  }
}

std::string format_frame_ranges(const std::vector<FrameRange>& ranges) {
  std::string text;
  for (const FrameRange& range : ranges) {
    if (!text.empty())
      text += ',';
    text += std::to_string(range.first);
    if (range.last != range.first)
      text += '-' + std::to_string(range.last);
  }
  return text;
}

// Settings that are not named keep the defaults of CaptureRequest, so an empty text is a valid
// request.
CaptureRequest parse_request(std::string_view text) {
  CaptureRequest request;
  std::vector<std::string> seen;
  size_t number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may end without a newline. Without this case, end + 1 would wrap round to 0,
    // nothing would be removed and the loop would read the same line again.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Only the first blank separates, so further ones belong to the value. An empty line has none
    // and is refused.
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
      throw RequestError("line " + std::to_string(number) + ": no value");
    const std::string name(line.substr(0, blank));
    for (const std::string& earlier : seen) {
      if (earlier == name)
        throw RequestError("line " + std::to_string(number) + ": " + name + " given twice");
    }
    seen.push_back(name);
    try {
      apply(request, name, line.substr(blank + 1));
    } catch (const RequestError& error) {
      throw RequestError("line " + std::to_string(number) + ": " + error.what());
    }
  }
  return request;
}

std::string format_request(const CaptureRequest& request) {
  std::string text;
  // An empty list is left out, since parse_frame_ranges refuses an empty value.
  if (!request.frames.empty())
    text += "frames " + format_frame_ranges(request.frames) + '\n';
  text += "last " + std::to_string(request.last) + '\n';
  text += "fixed-step " + std::to_string(request.fixed_step_ms) + '\n';
  text += std::string("show ") + (request.show ? "1" : "0") + '\n';
  text += std::string("script ") + (request.script ? "1" : "0") + '\n';
  text += std::string("record-input ") + (request.record_input ? "1" : "0") + '\n';
  text += std::string("record-audio ") + (request.record_audio ? "1" : "0") + '\n';
  if (request.trace_families != 0)
    text += "trace " + format_families(request.trace_families) + '\n';
  return text;
}

}  // namespace tavix::capture
