/*
 * Supplies audio functions for an application's table and keeps the sound they accept. One set
 * passes calls on to the host; the other plays into a queue that exists only as a point in time,
 * drained_at, from which the queued and free frames are worked out. Both note the rate of each
 * successful open and hand accepted frames to keep. The slots carry no context, so they all work
 * on the single Tap, which the constructor fills and the destructor clears; the AudioTap must
 * outlive their use.
 */
#include "audio_tap.h"

#include <algorithm>
#include <array>

namespace tavix::capture {
namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000;
constexpr uint32_t kFullVolume = 100;

struct TapState {
  const tavix_api* host = nullptr;
  uint64_t (*now)() = nullptr;
  OutputFile* kept = nullptr;
  bool kept_all = true;
  std::vector<uint32_t> rates;
  // The virtual device.
  uint32_t rate = 0;  // 0: no stream open
  uint32_t volume = kFullVolume;
  uint64_t drained_at = 0;  // when the queue has played out, on the application's clock
};

TapState Tap;

// The frames as the device gets them: each sample times the volume.
void keep(const int16_t* frames, uint64_t count, uint32_t volume) {
  if (Tap.kept == nullptr || count == 0 || !Tap.kept_all)
    return;
  if (volume >= kFullVolume) {
    Tap.kept_all = Tap.kept->write(frames, count * 2 * sizeof(int16_t));
    return;
  }
  std::array<int16_t, 1024> scaled;
  for (uint64_t done = 0; done < count * 2 && Tap.kept_all;) {
    const uint64_t part = std::min<uint64_t>(scaled.size(), count * 2 - done);
    // The volume is below 100 here, so the result fits 16 bits again: -32768 at volume 50 becomes
    // -16384. The buffer takes 1024 samples, so 600 stereo frames go out as 1024 and 176.
    for (uint64_t i = 0; i < part; ++i)
      scaled[i] = static_cast<int16_t>(frames[done + i] * static_cast<int32_t>(volume) / 100);
    Tap.kept_all = Tap.kept->write(scaled.data(), part * sizeof(int16_t));
    done += part;
  }
}

TAVIX_CALL int32_t forwarded_open(uint32_t rate) {
  const int32_t result = Tap.host->audio_open(rate);
  if (result == 0)
    Tap.rates.push_back(rate);
  return result;
}

TAVIX_CALL uint64_t forwarded_write(const int16_t* frames, uint64_t count) {
  const uint64_t accepted = Tap.host->audio_write(frames, count);
  const uint32_t volume =
      Tap.host->audio_get_volume != nullptr ? Tap.host->audio_get_volume() : kFullVolume;
  // Only what the host took is kept; a caller that offers the rest again would otherwise have it
  // recorded twice.
  keep(frames, accepted, volume);
  return accepted;
}

uint64_t virtual_queued() {
  if (Tap.rate == 0)
    return 0;
  const uint64_t now = Tap.now();
  if (Tap.drained_at <= now)
    return 0;
  // Rounded up: a frame still partly to play is still queued.
  const unsigned __int128 left = static_cast<unsigned __int128>(Tap.drained_at - now) * Tap.rate;
  // At 48000 Hz, 1 ms left gives 48 frames, and one nanosecond more gives 49.
  return static_cast<uint64_t>((left + kNanosecondsPerSecond - 1) / kNanosecondsPerSecond);
}

TAVIX_CALL uint64_t virtual_free() {
  return kAudioQueueFrames - std::min(virtual_queued(), kAudioQueueFrames);
}

TAVIX_CALL uint64_t virtual_queued_slot() {
  return virtual_queued();
}

TAVIX_CALL int32_t virtual_open(uint32_t rate) {
  if (rate != 48000 && rate != 44100)
    return -1;
  Tap.rate = rate;
  // Opening again drops whatever was still queued.
  Tap.drained_at = Tap.now();
  Tap.rates.push_back(rate);
  return 0;
}

TAVIX_CALL uint64_t virtual_write(const int16_t* frames, uint64_t count) {
  if (frames == nullptr || Tap.rate == 0)
    return 0;
  const uint64_t accepted = std::min(count, virtual_free());
  const uint64_t now = Tap.now();
  // A queue that ran dry starts again from now, not from the past moment when it emptied. At 48000
  // Hz, 480 accepted frames move the end by 10000000 ns.
  Tap.drained_at = std::max(Tap.drained_at, now) + accepted * kNanosecondsPerSecond / Tap.rate;
  keep(frames, accepted, Tap.volume);
  return accepted;
}

TAVIX_CALL void virtual_stop() {
  // Rate 0 also empties the queue and makes writes accept nothing until the next open; the volume
  // stays.
  Tap.rate = 0;
}

TAVIX_CALL void virtual_volume(uint32_t percent) {
  Tap.volume = std::min(percent, kFullVolume);
}

TAVIX_CALL uint32_t virtual_get_volume() {
  return Tap.volume;
}

}  // namespace

AudioTap::AudioTap(uint64_t (*now)(), OutputFile* kept) {
  Tap = TapState{};
  Tap.now = now;
  Tap.kept = kept;
}

AudioTap::~AudioTap() {
  Tap = TapState{};
}

void AudioTap::install_forwarding(tavix_api& table, const tavix_api& host) {
  // Only the address is kept, so the host's table must stay alive as long as the slots are used.
  Tap.host = &host;
  if (host.audio_open != nullptr)
    table.audio_open = forwarded_open;
  if (host.audio_write != nullptr)
    table.audio_write = forwarded_write;
}

void AudioTap::install_virtual(tavix_api& table) {
  table.audio_available = 1;
  table.audio_open = virtual_open;
  table.audio_write = virtual_write;
  table.audio_free = virtual_free;
  table.audio_queued = virtual_queued_slot;
  table.audio_stop = virtual_stop;
  table.audio_volume = virtual_volume;
  table.audio_get_volume = virtual_get_volume;
}

// The reference points into the shared state, so it must not be used after the tap is destroyed.
const std::vector<uint32_t>& AudioTap::rates() const {
  return Tap.rates;
}

bool AudioTap::kept_all() const {
  return Tap.kept_all;
}

}  // namespace tavix::capture
