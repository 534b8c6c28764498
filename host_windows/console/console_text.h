// The console text slots' rules that need no system: how a text is cut into
// writes, and the console colour of each style.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorven {

// The largest piece one system write takes.
inline constexpr uint32_t kConsolePieceBytes = 2147483647;
inline constexpr uint32_t kConsoleStyleCount = 6;

// Writes up to `count` bytes and returns how many it wrote; 0 means failure.
using ConsolePieceWriter = uint32_t (*)(void* context, const char* bytes, uint32_t count);

// Hands `length` bytes to `write` in pieces of at most kConsolePieceBytes,
// each starting where the last write ended, until all are written or a write
// writes nothing.
void console_write_pieces(const char* text, std::size_t length, ConsolePieceWriter write,
                          void* context);

// The console character attribute of a style; false for a style above 5.
bool console_style_attribute(uint32_t style, uint16_t* attribute);

}  // namespace qorven
