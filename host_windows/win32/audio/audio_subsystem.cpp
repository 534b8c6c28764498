// Audio's part in a run: the lock and full volume first, the slots, one
// probe of the device (48000 Hz, else 44100 Hz) that decides the service,
// and at the end the stream stopped and the lock deleted.
#include "audio.h"
#include "host_run.h"

namespace qorven {

namespace {

// The end of a run walks every subsystem, also those whose fill never ran.
bool AudioLockReady = false;

bool audio_probe() {
  if (audio_open(48000) != 0 && audio_open(44100) != 0)
    return false;
  audio_stop();
  return true;
}

bool audio_fill_table(HostRun& run) {
  InitializeCriticalSection(&Audio.lock);
  AudioLockReady = true;
  Audio.state.volume = kAudioFullVolume;
  tavix_api& api = run.api;
  api.audio_open = audio_open;
  api.audio_write = audio_write;
  api.audio_free = audio_free;
  api.audio_queued = audio_queued;
  api.audio_stop = audio_stop;
  api.audio_volume = audio_volume;
  api.audio_get_volume = audio_get_volume;
  api.audio_available = 0;
  if (audio_probe()) {
    api.audio_available = 1;
    run.offered |= SERVICE_AUDIO;
  }
  return true;
}

Ending audio_run_end(HostRun&) {
  if (!AudioLockReady)
    return Ending::ended;
  audio_stop();
  DeleteCriticalSection(&Audio.lock);
  AudioLockReady = false;
  return Ending::ended;
}

}  // namespace

extern const HostSubsystem AudioSubsystem{nullptr, audio_fill_table, nullptr, audio_run_end};

}  // namespace qorven
