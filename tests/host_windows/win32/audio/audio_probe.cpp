// Runs one audio case under qorven.dll's TavixRun, named by TAVIX_PROBE.
// Cases that play a signal also write the frames they handed to audio_write
// to the file TAVIX_AUDIO_WRITTEN names, so that the test can compare them
// with what the sound device received.
#include <windows.h>

#include <tavix/tavix.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What the host offers without a window: the cases need no graphics.
constexpr uint64_t kServicesWithoutWindow = 0x6D;

const tavix_api* Api = nullptr;

void say(const std::string& text) {
  Api->text_write(text.c_str());
}

std::string number(uint64_t value) {
  return std::to_string(value);
}

// No sample is 0 or -1..1, so that silence the device adds is told apart
// and a scaled sample always differs from its original.
std::vector<int16_t> signal(uint32_t frames) {
  std::vector<int16_t> samples(2 * size_t{frames});
  for (uint32_t k = 0; k < frames; ++k) {
    samples[2 * k] = static_cast<int16_t>(2 + k % 32000);
    samples[2 * k + 1] = static_cast<int16_t>(-2 - static_cast<int32_t>(k % 30011));
  }
  return samples;
}

bool save_written(const std::vector<int16_t>& samples) {
  const char* path = std::getenv("TAVIX_AUDIO_WRITTEN");
  FILE* file = path != nullptr ? std::fopen(path, "wb") : nullptr;
  if (file == nullptr)
    return false;
  const size_t written = std::fwrite(samples.data(), sizeof(int16_t), samples.size(), file);
  return std::fclose(file) == 0 && written == samples.size();
}

// Hands every frame over in pieces of odd sizes, waiting while the ring is
// full, then waits until the device has played it all.
void play(const std::vector<int16_t>& samples) {
  static const uint64_t kPieces[] = {1, 7, 333, 1029, 4097, 17, 16384};
  const uint64_t frames = samples.size() / 2;
  uint64_t done = 0;
  for (size_t piece = 0; done < frames; ++piece) {
    const uint64_t want = std::min(kPieces[piece % 7], frames - done);
    const uint64_t taken = Api->audio_write(samples.data() + 2 * done, want);
    done += taken;
    if (taken < want)
      Api->runtime_sleep(1);
  }
}

// The frames the sound device has written to the file TAVIX_AUDIO_PLAYED
// names (a WAV file) that are not silence; none of the signal's are.
uint64_t frames_played() {
  const char* path = std::getenv("TAVIX_AUDIO_PLAYED");
  FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr)
    return 0;
  constexpr long kWavHeaderBytes = 44;
  uint64_t sounding = 0;
  int16_t frame[2];
  if (std::fseek(file, kWavHeaderBytes, SEEK_SET) == 0) {
    while (std::fread(frame, sizeof frame, 1, file) == 1)
      sounding += frame[0] != 0 || frame[1] != 0 ? 1 : 0;
  }
  std::fclose(file);
  return sounding;
}

// The device keeps its last frames a while after its fill reads 0: waits
// until it has written every frame, for at most 30 seconds.
void drain(uint64_t frames) {
  while (Api->audio_queued() != 0)
    Api->runtime_sleep(2);
  const uint64_t give_up = Api->time_ns() + 30000000000u;
  while (frames_played() < frames && Api->time_ns() < give_up)
    Api->runtime_sleep(10);
}

int32_t play_at(uint32_t rate, uint32_t volume, uint32_t frames) {
  Api->audio_volume(volume);
  if (Api->audio_open(rate) != 0)
    return 2;
  const std::vector<int16_t> samples = signal(frames);
  play(samples);
  drain(frames);
  Api->audio_stop();
  return save_written(samples) ? 0 : 3;
}

int32_t play_48000(const tavix_api* api) {
  Api = api;
  return play_at(48000, 100, 40000);
}

int32_t play_44100(const tavix_api* api) {
  Api = api;
  return play_at(44100, 100, 40000);
}

int32_t play_at_half_volume(const tavix_api* api) {
  Api = api;
  return play_at(48000, 50, 20000);
}

// A full ring, then the volume halved: frames the device has not taken yet
// play at the new volume.
int32_t halve_volume_of_queued(const tavix_api* api) {
  Api = api;
  if (Api->audio_open(48000) != 0)
    return 2;
  const std::vector<int16_t> samples = signal(16384);
  const uint64_t taken = Api->audio_write(samples.data(), 16384);
  Api->audio_volume(50);
  drain(16384);
  Api->audio_stop();
  return taken == 16384 && save_written(samples) ? 0 : 3;
}

// The queue's rules, one line each.
int32_t queue_rules(const tavix_api* api) {
  Api = api;
  const std::vector<int16_t> samples = signal(20000);
  say("available " + number(api->audio_available) + "\n");
  say("closed free " + number(api->audio_free()) + " queued " + number(api->audio_queued()) +
      " write " + number(api->audio_write(samples.data(), 10)) + "\n");
  say("open 22050 " + std::to_string(api->audio_open(22050)) + "\n");
  say("open 48000 " + std::to_string(api->audio_open(48000)) + "\n");
  say("open 96000 " + std::to_string(api->audio_open(96000)) + "\n");
  say("write 20000 " + number(api->audio_write(samples.data(), 20000)) + "\n");
  say("write null " + number(api->audio_write(nullptr, 5)) + "\n");
  api->audio_stop();
  say("stopped free " + number(api->audio_free()) + " queued " + number(api->audio_queued()) +
      "\n");
  say("open 44100 " + std::to_string(api->audio_open(44100)) + "\n");
  say("reopened free " + number(api->audio_free()) + " queued " + number(api->audio_queued()) +
      "\n");
  api->audio_volume(150);
  say("volume " + number(api->audio_get_volume()) + "\n");
  api->audio_stop();
  return 0;
}

int32_t never_open(const tavix_api* api) {
  Api = api;
  say("available " + number(api->audio_available) + "\n");
  return 0;
}

// Returns with the stream playing: the end of the run must stop it.
int32_t leave_open(const tavix_api* api) {
  Api = api;
  const std::vector<int16_t> samples = signal(16384);
  return api->audio_open(48000) == 0 && api->audio_write(samples.data(), 16384) == 16384 ? 5 : 2;
}

struct ProbeCase {
  const char* name;
  tavix_entry entry;
  uint64_t required;
};

const ProbeCase kCases[] = {
    {"play_48000", play_48000, SERVICE_AUDIO},
    {"play_44100", play_44100, SERVICE_AUDIO},
    {"half_volume", play_at_half_volume, SERVICE_AUDIO},
    {"halve_queued", halve_volume_of_queued, SERVICE_AUDIO},
    {"rules", queue_rules, SERVICE_AUDIO},
    {"never_open", never_open, 0},
    {"leave_open", leave_open, SERVICE_AUDIO},
    {"require_audio", never_open, SERVICE_AUDIO},
};

}  // namespace

int main() {
  const char* probe = std::getenv("TAVIX_PROBE");
  const std::string_view name = probe != nullptr ? probe : "";
  for (const ProbeCase& one : kCases) {
    if (name != one.name)
      continue;
    const tavix_descriptor descriptor{32,
                                      1,
                                      0,
                                      TAVIX_STARTUP_API_BYTES,
                                      TAVIX_STARTUP_API_LEVEL,
                                      kServicesWithoutWindow | one.required};
    return TavixRun(one.entry, &descriptor);
  }
  std::fprintf(stderr, "audio_probe: unknown case \"%s\"\n", name.data());
  return 2;
}
