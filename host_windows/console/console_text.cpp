#include "console_text.h"

#include <algorithm>
#include <array>

namespace qorven {
namespace {

// Grey, bright cyan, bright magenta, bright red, dark grey, bright green.
constexpr std::array<uint16_t, kConsoleStyleCount> Attributes = {0x07, 0x0B, 0x0D,
                                                                 0x0C, 0x08, 0x0A};

}  // namespace

void console_write_pieces(const char* text, std::size_t length, ConsolePieceWriter write,
                          void* context) {
  while (length > 0) {
    const auto piece = static_cast<uint32_t>(std::min<std::size_t>(length, kConsolePieceBytes));
    // A writer claiming more than it was given must not move past the text.
    const uint32_t written = std::min(write(context, text, piece), piece);
    if (written == 0)
      return;
    text += written;
    length -= written;
  }
}

bool console_style_attribute(uint32_t style, uint16_t* attribute) {
  if (style >= kConsoleStyleCount)
    return false;
  *attribute = Attributes[style];
  return true;
}

}  // namespace qorven
