#include "machine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tavix_cli {
namespace {

bool is_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool has_sound_card() {
  std::ifstream cards("/proc/asound/cards");
  if (!cards)
    return false;
  std::string text{std::istreambuf_iterator<char>(cards), {}};
  return !text.empty() && text.find("no soundcards") == std::string::npos;
}

bool has_sound_device() {
  if (has_sound_card() || is_set("PULSE_SERVER"))
    return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr)
    return false;
  std::error_code error;
  std::filesystem::path folder(runtime);
  return std::filesystem::exists(folder / "pulse" / "native", error) ||
         std::filesystem::exists(folder / "pipewire-0", error);
}

bool has_display() {
  return is_set("DISPLAY") || is_set("WAYLAND_DISPLAY");
}

}  // namespace tavix_cli
