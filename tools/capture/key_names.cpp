#include "key_names.h"

#include <array>
#include <charconv>

namespace tavix_capture {
namespace {

struct NamedKey {
  std::string_view name;
  uint32_t code;
};

// In the order of the public header.
constexpr std::array<NamedKey, 109> kKeys = {{
    {"A", 4},
    {"B", 5},
    {"C", 6},
    {"D", 7},
    {"E", 8},
    {"F", 9},
    {"G", 10},
    {"H", 11},
    {"I", 12},
    {"J", 13},
    {"K", 14},
    {"L", 15},
    {"M", 16},
    {"N", 17},
    {"O", 18},
    {"P", 19},
    {"Q", 20},
    {"R", 21},
    {"S", 22},
    {"T", 23},
    {"U", 24},
    {"V", 25},
    {"W", 26},
    {"X", 27},
    {"Y", 28},
    {"Z", 29},
    {"1", 30},
    {"2", 31},
    {"3", 32},
    {"4", 33},
    {"5", 34},
    {"6", 35},
    {"7", 36},
    {"8", 37},
    {"9", 38},
    {"0", 39},
    {"ENTER", 40},
    {"ESCAPE", 41},
    {"BACKSPACE", 42},
    {"TAB", 43},
    {"SPACE", 44},
    {"MINUS", 45},
    {"EQUALS", 46},
    {"LEFT_BRACKET", 47},
    {"RIGHT_BRACKET", 48},
    {"BACKSLASH", 49},
    {"NON_US_HASH", 50},
    {"SEMICOLON", 51},
    {"APOSTROPHE", 52},
    {"GRAVE", 53},
    {"COMMA", 54},
    {"PERIOD", 55},
    {"SLASH", 56},
    {"CAPS_LOCK", 57},
    {"F1", 58},
    {"F2", 59},
    {"F3", 60},
    {"F4", 61},
    {"F5", 62},
    {"F6", 63},
    {"F7", 64},
    {"F8", 65},
    {"F9", 66},
    {"F10", 67},
    {"F11", 68},
    {"F12", 69},
    {"PRINT_SCREEN", 70},
    {"SCROLL_LOCK", 71},
    {"PAUSE", 72},
    {"INSERT", 73},
    {"HOME", 74},
    {"PAGE_UP", 75},
    {"DELETE", 76},
    {"END", 77},
    {"PAGE_DOWN", 78},
    {"RIGHT", 79},
    {"LEFT", 80},
    {"DOWN", 81},
    {"UP", 82},
    {"NUM_LOCK", 83},
    {"KP_DIVIDE", 84},
    {"KP_MULTIPLY", 85},
    {"KP_MINUS", 86},
    {"KP_PLUS", 87},
    {"KP_ENTER", 88},
    {"KP_1", 89},
    {"KP_2", 90},
    {"KP_3", 91},
    {"KP_4", 92},
    {"KP_5", 93},
    {"KP_6", 94},
    {"KP_7", 95},
    {"KP_8", 96},
    {"KP_9", 97},
    {"KP_0", 98},
    {"KP_PERIOD", 99},
    {"NON_US_BACKSLASH", 100},
    {"APPLICATION", 101},
    {"LEFT_CTRL", 224},
    {"LEFT_SHIFT", 225},
    {"LEFT_ALT", 226},
    {"LEFT_GUI", 227},
    {"RIGHT_CTRL", 228},
    {"RIGHT_SHIFT", 229},
    {"RIGHT_ALT", 230},
    {"RIGHT_GUI", 231},
}};

constexpr std::string_view kUsagePrefix = "USAGE_";

struct NamedButton {
  std::string_view name;
  uint8_t bit;
};

constexpr std::array<NamedButton, 3> kButtons = {{{"left", 1}, {"right", 2}, {"middle", 4}}};

}  // namespace

std::optional<uint32_t> key_code(std::string_view name) {
  for (const NamedKey& key : kKeys) {
    if (key.name == name)
      return key.code;
  }
  // USAGE_104 names a code the header has no name for.
  if (!name.starts_with(kUsagePrefix))
    return std::nullopt;
  name.remove_prefix(kUsagePrefix.size());
  uint32_t code = 0;
  const char* end = name.data() + name.size();
  auto [stop, error] = std::from_chars(name.data(), end, code);
  if (name.empty() || name[0] == '0' || error != std::errc{} || stop != end || code < 1 ||
      code > 255)
    return std::nullopt;
  return code;
}

std::string key_name(uint32_t code) {
  for (const NamedKey& key : kKeys) {
    if (key.code == code)
      return std::string(key.name);
  }
  return std::string(kUsagePrefix) + std::to_string(code);
}

std::optional<uint8_t> button_bit(std::string_view name) {
  for (const NamedButton& button : kButtons) {
    if (button.name == name)
      return button.bit;
  }
  return std::nullopt;
}

std::string_view button_name(uint8_t bit) {
  for (const NamedButton& button : kButtons) {
    if (button.bit == bit)
      return button.name;
  }
  return {};
}

}  // namespace tavix_capture
