// The audio ring between the application's writes and the device refills,
// and the arithmetic around it. No system calls: the caller holds the lock.
#pragma once

#include <array>
#include <cstdint>

namespace qorven {

inline constexpr uint32_t kAudioRingFrames = 16384;
inline constexpr uint32_t kAudioFullVolume = 100;
// E_FAIL: what the status reads while a start is pending.
inline constexpr int32_t kAudioStartPending = static_cast<int32_t>(0x80004005u);

struct AudioFrame {
  int16_t left;
  int16_t right;
};

// The fields of the Audio record that its lock protects.
struct AudioRing {
  std::array<AudioFrame, kAudioRingFrames> ring;
  uint32_t ring_head;
  uint32_t ring_count;
  uint32_t device_frames;
  uint32_t rate;
  uint32_t volume;
  int32_t failed;
  int32_t status;
};

// sample x volume / 100, truncated toward zero.
int16_t audio_scaled_sample(int16_t sample, uint32_t volume);

// Queues as many whole frames of samples as fit; returns how many.
uint64_t audio_ring_write(AudioRing& audio, const int16_t* samples, uint64_t count);

// Records the device's fill and returns how many frames a refill moves.
uint32_t audio_refill_frames(AudioRing& audio, uint32_t padding, uint32_t buffer_frames);

// Moves n frames from the ring's head into device (2n samples), scaled by
// the volume now in force.
void audio_ring_take(AudioRing& audio, int16_t* device, uint32_t n);

// Forgets every frame in the ring and in the device's count.
void audio_ring_discard(AudioRing& audio);

// What audio_free and audio_queued report; both are 0 without a live stream.
uint64_t audio_ring_free(const AudioRing& audio, bool stream_exists);
uint64_t audio_ring_queued(const AudioRing& audio, bool stream_exists);

uint32_t audio_volume_clamped(uint32_t volume);

// The HRESULT that stands for a Win32 error code.
int32_t audio_hresult_from_win32(uint32_t error);

}  // namespace qorven
