/*
 * Builds the start screen's lines as fixed-size UTF-16 arrays, each with its place, font and
 * colour. Text with facts in it is formatted as narrow characters first and then widened; fixed
 * titles are widened directly. The facts come from the interface table, the API constants and the
 * machine record passed in.
 */
#include "splash_text.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace qorven::window {
namespace {

// The runtime version the host offers in negotiation.
constexpr unsigned kRuntimeMajor = 1;
constexpr unsigned kRuntimeMinor = 0;
constexpr int32_t kSemibold = 600;
constexpr int32_t kNormal = 400;

// Every line is ASCII, so widening byte by byte gives its UTF-16 text.
splash_text widened(const char* text) {
  splash_text wide{};
  // The array starts zeroed and its last element is never written, so the text stays terminated
  // even when it is cut at 159 characters.
  for (size_t i = 0; i + 1 < wide.size() && text[i] != '\0'; ++i)
    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  return wide;
}

[[gnu::format(printf, 1, 2)]] splash_text formatted(const char* format, ...) {
  char narrow[kSplashTextCapacity];
  va_list arguments;
  va_start(arguments, format);
  // Longer output is cut to fit with its terminator, and the buffer has the capacity of
  // splash_text, so widening loses nothing more.
  std::vsnprintf(narrow, sizeof narrow, format, arguments);
  va_end(arguments);
  return widened(narrow);
}

const char* yes_no(uint32_t caps) {
  return caps != 0 ? "yes" : "no";
}

}  // namespace

splash_text splash_runtime_text() {
  return formatted("Runtime %u.%u   |   API %u   |   Graphics %u x %u", kRuntimeMajor,
                   kRuntimeMinor, TAVIX_API_LEVEL, TAVIX_DISPLAY_WIDTH, TAVIX_DISPLAY_HEIGHT);
}

splash_text splash_machine_text(const splash_machine& machine) {
  if (!machine.memory_bytes)
    return formatted("Windows host x64   |   %" PRIu32 " logical processors", machine.processors);
  // Shifting by 20 divides by 1048576: 17179869184 bytes show as 16384 MB.
  return formatted("Windows host x64   |   %" PRIu32 " logical processors   |   %" PRIu64
                   " MB memory",
                   machine.processors, *machine.memory_bytes >> 20);
}

splash_text splash_devices_text(const tavix_api& api) {
  return formatted("Keyboard: %s   |   Mouse: %s   |   Volumes: %" PRIu32 "   |   Audio: %s",
                   yes_no(api.keyboard_caps), yes_no(api.mouse_caps), api.volume_count,
                   api.audio_available != 0 ? "available" : "unavailable");
}

std::array<splash_line, kSplashLineCount> splash_lines(const tavix_api& api,
                                                       const splash_machine& machine) {
  // Each row gives text, top, height, font size, weight and colour by position, so a change to the
  // order of splash_line's members must be made here too.
  return {{
      {widened("qORVEN"), 202, 62, 42, kSemibold, 0xFAEFF0},
      {widened("TAVIX WINDOWS RUNTIME"), 262, 30, 16, kSemibold, 0xEAE762},
      {splash_runtime_text(), 335, 30, 16, kNormal, 0xE6D5D2},
      {splash_machine_text(machine), 372, 30, 15, kNormal, 0xBCA4A0},
      {splash_devices_text(api), 407, 30, 15, kNormal, 0xBCA4A0},
      {widened("Starting application..."), 486, 30, 14, kNormal, 0xEAE762},
  }};
}

}  // namespace qorven::window
