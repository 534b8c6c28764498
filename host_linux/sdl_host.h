// State the multimedia files of the Linux host share: the table being served,
// the window objects and the audio device.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

#include "host.h"

namespace qorven {

// Set by the multimedia set-up, null before it and after the tear-down.
extern tavix_api* HostApi;
extern SDL_Window* Window;
extern SDL_Renderer* Renderer;
extern SDL_Texture* Texture;
extern SDL_AudioDeviceID AudioDevice;
extern uint32_t AudioVolume;

// Creates the window, renderer and texture on first use: 0 when the texture
// exists, -1 on failure.
int32_t ensure_window();

void sdl_input_fill_slots(tavix_api& api);
void sdl_input_reset();

void sdl_audio_fill_slots(tavix_api& api);
// Starts the audio subsystem; true when a playback device can be served.
bool sdl_audio_start();
// Drops queued audio and closes the open device, if any.
void sdl_audio_close();
void sdl_audio_reset();

}  // namespace qorven
