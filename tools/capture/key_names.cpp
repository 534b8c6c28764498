/*
 * Turns the key and button names of input scripts into codes and back, by linear search through
 * two constant tables that both directions share. Keys without a table entry go by a numeric form,
 * USAGE_ and a decimal number, which key_code parses and key_name builds. For codes 1 to 255 the
 * two agree: whatever key_name returns, key_code reads back to the same code. A name or button bit
 * that is not known comes back as an empty optional or an empty view.
 */
#include "key_names.h"

#include <array>
#include <charconv>

#include <tavix/keys.h>

namespace tavix::capture {
namespace {

struct NamedKey {
  std::string_view name;
  uint32_t code;
};

// Every key the public header names, in its order.
#define TAVIX_NAMED_KEY(name) \
  { #name, TAVIX_KEY_##name }
// The macro makes the string and the constant from one word, so a script name cannot drift from
// its code. The size must be the exact number of entries: more would not compile, while fewer
// would leave entries with an empty name and code 0, which an empty name in a script would then
// match.
constexpr std::array<NamedKey, 106> kKeys = {{
    TAVIX_NAMED_KEY(A),
    TAVIX_NAMED_KEY(B),
    TAVIX_NAMED_KEY(C),
    TAVIX_NAMED_KEY(D),
    TAVIX_NAMED_KEY(E),
    TAVIX_NAMED_KEY(F),
    TAVIX_NAMED_KEY(G),
    TAVIX_NAMED_KEY(H),
    TAVIX_NAMED_KEY(I),
    TAVIX_NAMED_KEY(J),
    TAVIX_NAMED_KEY(K),
    TAVIX_NAMED_KEY(L),
    TAVIX_NAMED_KEY(M),
    TAVIX_NAMED_KEY(N),
    TAVIX_NAMED_KEY(O),
    TAVIX_NAMED_KEY(P),
    TAVIX_NAMED_KEY(Q),
    TAVIX_NAMED_KEY(R),
    TAVIX_NAMED_KEY(S),
    TAVIX_NAMED_KEY(T),
    TAVIX_NAMED_KEY(U),
    TAVIX_NAMED_KEY(V),
    TAVIX_NAMED_KEY(W),
    TAVIX_NAMED_KEY(X),
    TAVIX_NAMED_KEY(Y),
    TAVIX_NAMED_KEY(Z),
    TAVIX_NAMED_KEY(1),
    TAVIX_NAMED_KEY(2),
    TAVIX_NAMED_KEY(3),
    TAVIX_NAMED_KEY(4),
    TAVIX_NAMED_KEY(5),
    TAVIX_NAMED_KEY(6),
    TAVIX_NAMED_KEY(7),
    TAVIX_NAMED_KEY(8),
    TAVIX_NAMED_KEY(9),
    TAVIX_NAMED_KEY(0),
    TAVIX_NAMED_KEY(ENTER),
    TAVIX_NAMED_KEY(ESCAPE),
    TAVIX_NAMED_KEY(BACKSPACE),
    TAVIX_NAMED_KEY(TAB),
    TAVIX_NAMED_KEY(SPACE),
    TAVIX_NAMED_KEY(MINUS),
    TAVIX_NAMED_KEY(EQUALS),
    TAVIX_NAMED_KEY(LEFT_BRACKET),
    TAVIX_NAMED_KEY(RIGHT_BRACKET),
    TAVIX_NAMED_KEY(BACKSLASH),
    TAVIX_NAMED_KEY(NON_US_HASH),
    TAVIX_NAMED_KEY(SEMICOLON),
    TAVIX_NAMED_KEY(APOSTROPHE),
    TAVIX_NAMED_KEY(GRAVE),
    TAVIX_NAMED_KEY(COMMA),
    TAVIX_NAMED_KEY(PERIOD),
    TAVIX_NAMED_KEY(SLASH),
    TAVIX_NAMED_KEY(CAPS_LOCK),
    TAVIX_NAMED_KEY(F1),
    TAVIX_NAMED_KEY(F2),
    TAVIX_NAMED_KEY(F3),
    TAVIX_NAMED_KEY(F4),
    TAVIX_NAMED_KEY(F5),
    TAVIX_NAMED_KEY(F6),
    TAVIX_NAMED_KEY(F7),
    TAVIX_NAMED_KEY(F8),
    TAVIX_NAMED_KEY(F9),
    TAVIX_NAMED_KEY(F10),
    TAVIX_NAMED_KEY(F11),
    TAVIX_NAMED_KEY(F12),
    TAVIX_NAMED_KEY(PRINT_SCREEN),
    TAVIX_NAMED_KEY(SCROLL_LOCK),
    TAVIX_NAMED_KEY(PAUSE),
    TAVIX_NAMED_KEY(INSERT),
    TAVIX_NAMED_KEY(HOME),
    TAVIX_NAMED_KEY(PAGE_UP),
    TAVIX_NAMED_KEY(DELETE),
    TAVIX_NAMED_KEY(END),
    TAVIX_NAMED_KEY(PAGE_DOWN),
    TAVIX_NAMED_KEY(RIGHT),
    TAVIX_NAMED_KEY(LEFT),
    TAVIX_NAMED_KEY(DOWN),
    TAVIX_NAMED_KEY(UP),
    TAVIX_NAMED_KEY(NUM_LOCK),
    TAVIX_NAMED_KEY(KP_DIVIDE),
    TAVIX_NAMED_KEY(KP_MULTIPLY),
    TAVIX_NAMED_KEY(KP_MINUS),
    TAVIX_NAMED_KEY(KP_PLUS),
    TAVIX_NAMED_KEY(KP_ENTER),
    TAVIX_NAMED_KEY(KP_1),
    TAVIX_NAMED_KEY(KP_2),
    TAVIX_NAMED_KEY(KP_3),
    TAVIX_NAMED_KEY(KP_4),
    TAVIX_NAMED_KEY(KP_5),
    TAVIX_NAMED_KEY(KP_6),
    TAVIX_NAMED_KEY(KP_7),
    TAVIX_NAMED_KEY(KP_8),
    TAVIX_NAMED_KEY(KP_9),
    TAVIX_NAMED_KEY(KP_0),
    TAVIX_NAMED_KEY(KP_PERIOD),
    TAVIX_NAMED_KEY(NON_US_BACKSLASH),
    TAVIX_NAMED_KEY(APPLICATION),
    TAVIX_NAMED_KEY(LEFT_CTRL),
    TAVIX_NAMED_KEY(LEFT_SHIFT),
    TAVIX_NAMED_KEY(LEFT_ALT),
    TAVIX_NAMED_KEY(LEFT_GUI),
    TAVIX_NAMED_KEY(RIGHT_CTRL),
    TAVIX_NAMED_KEY(RIGHT_SHIFT),
    TAVIX_NAMED_KEY(RIGHT_ALT),
    TAVIX_NAMED_KEY(RIGHT_GUI),
}};
#undef TAVIX_NAMED_KEY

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
  // The empty test must come before name[0] is read. Refusing a leading zero leaves one spelling
  // for each number, so USAGE_104 gives 104 while USAGE_0104 and USAGE_0 give nothing. The stop
  // test refuses trailing characters, as in USAGE_10x, and the error test refuses text without
  // digits or a number too large for 32 bits.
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
  // Codes outside 1 to 255 are spelled out too, 300 as USAGE_300, but key_code does not take those
  // back.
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
    // Only a single bit matches: left and right together, 3, give the empty view.
    if (button.bit == bit)
      return button.name;
  }
  return {};
}

}  // namespace tavix::capture
