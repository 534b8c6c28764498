// Stereo 16-bit audio streaming through a queued SDL playback device.
#include <algorithm>
#include <memory>
#include <new>

#include "alsa_probe.h"
#include "sdl_drivers.h"
#include "sdl_host.h"

namespace qorven {

// Plays the application's stereo frames through one SDL device fed from SDL's own queue. Opening
// replaces the device already open; writing takes as many frames as the queue has room for, scales
// them by the volume and queues them. The free and queued counts come from the bytes SDL still
// holds. A device id of 0 means closed, while the volume outlives a device until the reset.
SDL_AudioDeviceID AudioDevice;
uint32_t AudioVolume = 100;

namespace {

constexpr uint64_t kQueueFrames = 16384;
constexpr uint32_t kFrameBytes = 2 * sizeof(int16_t);
constexpr uint32_t kFullVolume = 100;

bool supported_rate(uint32_t rate) {
  return rate == 48000 || rate == 44100;
}

// Where ALSA cannot open a playback device, SDL is kept from its ALSA driver
// unless the user named a driver: that driver's device-watching thread would
// hold the process's exit up by about 100 ms for a device that is not there.
// SDL itself never goes past a loadable ALSA, so the drivers it ranks before
// ALSA are all that is left to try.
bool start_subsystem(const AlsaQuiet& alsa) {
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
    return true;
  if (driver_named(SDL_HINT_AUDIODRIVER) || alsa.default_playback_opens())
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  return start_with_drivers(SDL_INIT_AUDIO, SDL_HINT_AUDIODRIVER,
                            drivers_listed(SDL_GetNumAudioDrivers, SDL_GetAudioDriver, "alsa", {}));
}

bool open_device(uint32_t rate) {
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(rate);
  wanted.format = AUDIO_S16LSB;
  wanted.channels = 2;
  wanted.samples = 1024;
  SDL_AudioSpec obtained{};
  // The zeroed spec has no callback, which is what lets SDL_QueueAudio feed the device; the final
  // 0 permits no changes, so SDL converts where the hardware differs.
  AudioDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (AudioDevice == 0)
    return false;
  if (obtained.freq != wanted.freq || obtained.format != AUDIO_S16LSB || obtained.channels != 2) {
    sdl_audio_close();
    return false;
  }
  return true;
}

TAVIX_CALL int32_t audio_open(uint32_t rate) {
  if (!supported_rate(rate))
    return -1;
  sdl_audio_close();
  const AlsaQuiet alsa;
  if (!start_subsystem(alsa) || !open_device(rate))
    return -1;
  SDL_PauseAudioDevice(AudioDevice, 0);
  return 0;
}

TAVIX_CALL uint64_t audio_free() {
  if (AudioDevice == 0)
    return kQueueFrames;
  const uint64_t queued = SDL_GetQueuedAudioSize(AudioDevice);
  // A fuller queue would wrap the unsigned subtraction below. With 40000 bytes queued, 10000
  // frames are taken and 6384 are free.
  if (queued >= kQueueFrames * kFrameBytes)
    return 0;
  return kQueueFrames - queued / kFrameBytes;
}

TAVIX_CALL uint64_t audio_queued() {
  if (AudioDevice == 0)
    return 0;
  return SDL_GetQueuedAudioSize(AudioDevice) / kFrameBytes;
}

// Truncates toward zero, as integer division does.
int16_t scale_sample(int16_t sample) {
  return static_cast<int16_t>(static_cast<int32_t>(sample) * static_cast<int32_t>(AudioVolume) /
                              static_cast<int32_t>(kFullVolume));
}

TAVIX_CALL uint64_t audio_write(const int16_t* samples, uint64_t count) {
  const uint64_t room = audio_free();
  if (samples == nullptr || AudioDevice == 0)
    return 0;
  // A write may be short: 1000 frames offered with room for 300 queue 300, and the caller must
  // offer the rest again.
  const uint64_t frames = std::min(count, room);
  if (frames == 0)
    return 0;
  const uint64_t sample_count = frames * 2;
  // Scaling goes into a copy because the application's samples are const; SDL_QueueAudio copies
  // the data, so the buffer can go on return.
  std::unique_ptr<int16_t[]> scaled;
  const int16_t* source = samples;
  if (AudioVolume != kFullVolume) {
    scaled.reset(new (std::nothrow) int16_t[sample_count]);
    if (!scaled)
      return 0;
    std::transform(samples, samples + sample_count, scaled.get(), scale_sample);
    source = scaled.get();
  }
  if (SDL_QueueAudio(AudioDevice, source, static_cast<Uint32>(frames * kFrameBytes)) != 0) {
    return 0;
  }
  return frames;
}

TAVIX_CALL void audio_stop() {
  sdl_audio_close();
}

TAVIX_CALL void audio_volume(uint32_t volume) {
  AudioVolume = std::min(volume, kFullVolume);
}

TAVIX_CALL uint32_t audio_get_volume() {
  return AudioVolume;
}

}  // namespace

bool sdl_audio_start() {
  const AlsaQuiet alsa;
  if (!start_subsystem(alsa))
    return false;
  // A listed device is taken at its word (-1 means "cannot tell"). An empty
  // list still has a default device where one is configured without being
  // listed (ALSA's null device), so only opening it tells.
  if (SDL_GetNumAudioDevices(0) != 0)
    return true;
  const bool opens = open_device(48000) || open_device(44100);
  sdl_audio_close();
  return opens;
}

void sdl_audio_close() {
  if (AudioDevice == 0)
    return;
  SDL_ClearQueuedAudio(AudioDevice);
  SDL_CloseAudioDevice(AudioDevice);
  AudioDevice = 0;
}

void sdl_audio_reset() {
  sdl_audio_close();
  AudioVolume = kFullVolume;
}

void sdl_audio_fill_slots(tavix_api& api) {
  api.audio_open = audio_open;
  api.audio_write = audio_write;
  api.audio_free = audio_free;
  api.audio_queued = audio_queued;
  api.audio_stop = audio_stop;
  api.audio_volume = audio_volume;
  api.audio_get_volume = audio_get_volume;
}

}  // namespace qorven
