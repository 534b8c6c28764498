// The names of keys and mouse buttons in input scripts: the public header's
// constant names without their TAVIX_KEY_ prefix (RIGHT, LEFT_SHIFT, KP_ENTER).
#ifndef TAVIX_TOOLS_CAPTURE_KEY_NAMES_H
#define TAVIX_TOOLS_CAPTURE_KEY_NAMES_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavix::capture {

// The HID usage code of a key name, or of USAGE_N (N 1 to 255) for a key
// the header does not name; nothing for anything else.
std::optional<uint32_t> key_code(std::string_view name);
// The name of a code, or USAGE_N when it has none.
std::string key_name(uint32_t code);

// The button bit (1 left, 2 right, 4 middle) of "left", "right" or "middle".
std::optional<uint8_t> button_bit(std::string_view name);
// The name of one button bit; empty for anything else.
std::string_view button_name(uint8_t bit);

}  // namespace tavix::capture

#endif
