// Driver lists handed to SDL through its driver hints.
#include "sdl_drivers.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace qorven {

bool driver_named(const char* hint) {
  const char* chosen = SDL_GetHint(hint);
  return chosen != nullptr && *chosen != 0;
}

std::string drivers_listed(int (*count)(), const char* (*name)(int), std::string_view end,
                           std::initializer_list<std::string_view> skipped) {
  std::string drivers;
  for (int i = 0; i < count(); ++i) {
    const std::string_view driver = name(i);
    if (driver == end)
      break;
    if (std::find(skipped.begin(), skipped.end(), driver) != skipped.end())
      continue;
    if (!drivers.empty())
      drivers += ',';
    drivers += driver;
  }
  return drivers;
}

bool start_with_drivers(uint32_t subsystem, const char* hint, const std::string& drivers) {
  if (drivers.empty())
    return false;
  // An environment variable of the hint's name, even an empty one, would
  // outweigh a hint of normal priority.
  SDL_SetHintWithPriority(hint, drivers.c_str(), SDL_HINT_OVERRIDE);
  const bool started = SDL_InitSubSystem(subsystem) == 0;
  SDL_ResetHint(hint);
  return started;
}

}  // namespace qorven
