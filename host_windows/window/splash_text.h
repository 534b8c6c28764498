// The six lines of the start screen, with the facts they report.
#pragma once

#include <tavix/tavix.h>

#include <array>
#include <cstdint>
#include <optional>

namespace qorven::window {

inline constexpr size_t kSplashTextCapacity = 160;
// UTF-16 text, terminated, as the drawing call takes it.
using splash_text = std::array<char16_t, kSplashTextCapacity>;

struct splash_line {
  splash_text text;
  int32_t top;
  int32_t height;
  int32_t font_size;
  int32_t weight;
  uint32_t color;  // COLORREF
};

inline constexpr size_t kSplashLineCount = 6;

// The machine's facts; memory_bytes is empty when the memory query failed.
struct splash_machine {
  uint32_t processors;
  std::optional<uint64_t> memory_bytes;
};

splash_text splash_runtime_text();
splash_text splash_machine_text(const splash_machine& machine);
// Keyboard, mouse, volumes and audio as the table reports them.
splash_text splash_devices_text(const tavix_api& api);

std::array<splash_line, kSplashLineCount> splash_lines(const tavix_api& api,
                                                       const splash_machine& machine);

}  // namespace qorven::window
