/*
 * Carries stereo frames from the application to the device through a fixed ring. Writes add behind
 * the queued frames; a refill first asks audio_refill_frames how many fit, then audio_ring_take
 * drains that many from the head. Volume is applied on the way out, so a change also affects
 * frames already queued.
 */
#include "audio_ring.h"

#include <algorithm>

namespace qorven {

int16_t audio_scaled_sample(int16_t sample, uint32_t volume) {
  // C++ division truncates toward zero, as the contract asks for negatives.
  return static_cast<int16_t>(int32_t{sample} * static_cast<int32_t>(volume) /
                              static_cast<int32_t>(kAudioFullVolume));
}

uint64_t audio_ring_write(AudioRing& audio, const int16_t* samples, uint64_t count) {
  const uint64_t room = kAudioRingFrames - audio.ring_count;
  const uint64_t n = count < room ? count : room;
  for (uint64_t k = 0; k < n; ++k) {
    // The tail is derived, not stored: with head 16380 and count 10, the first new frame goes to
    // 16390 % 16384 = 6.
    AudioFrame& frame = audio.ring[(audio.ring_head + audio.ring_count + k) % kAudioRingFrames];
    frame.left = samples[2 * k];
    frame.right = samples[2 * k + 1];
  }
  audio.ring_count += static_cast<uint32_t>(n);
  return n;
}

uint32_t audio_refill_frames(AudioRing& audio, uint32_t padding, uint32_t buffer_frames) {
  audio.device_frames = padding;
  // Checked first because the unsigned subtraction below would wrap.
  if (padding >= buffer_frames)
    return 0;
  return std::min(buffer_frames - padding, audio.ring_count);
}

void audio_ring_take(AudioRing& audio, int16_t* device, uint32_t n) {
  for (uint32_t k = 0; k < n; ++k) {
    const AudioFrame& frame = audio.ring[(audio.ring_head + k) % kAudioRingFrames];
    device[2 * k] = audio_scaled_sample(frame.left, audio.volume);
    device[2 * k + 1] = audio_scaled_sample(frame.right, audio.volume);
  }
  audio.ring_head = (audio.ring_head + n) % kAudioRingFrames;
  audio.ring_count -= n;
  // Frames moved leave one count and join the other, so the queued total stays the same.
  audio.device_frames += n;
}

void audio_ring_discard(AudioRing& audio) {
  audio.ring_head = 0;
  audio.ring_count = 0;
  audio.device_frames = 0;
}

uint64_t audio_ring_free(const AudioRing& audio, bool stream_exists) {
  if (!stream_exists || audio.failed != 0)
    return 0;
  return kAudioRingFrames - audio.ring_count;
}

uint64_t audio_ring_queued(const AudioRing& audio, bool stream_exists) {
  if (!stream_exists || audio.failed != 0)
    return 0;
  return uint64_t{audio.device_frames} + audio.ring_count;
}

uint32_t audio_volume_clamped(uint32_t volume) {
  return std::min(volume, kAudioFullVolume);
}

int32_t audio_hresult_from_win32(uint32_t error) {
  const int32_t code = static_cast<int32_t>(error);
  // Zero and values that are already negative HRESULTs pass unchanged; error 5 becomes 0x80070005.
  if (code <= 0)
    return code;
  return static_cast<int32_t>((error & 0xFFFFu) | 0x80070000u);
}

}  // namespace qorven
