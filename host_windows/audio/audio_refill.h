// One wake-up of the audio worker: measure the device, move what fits.
// The engine is the device side (the audio client on Windows, a fake in
// tests); the lock is the Audio record's.
#pragma once

#include <cstdint>
#include <mutex>

#include "audio_ring.h"

namespace qorven {

// Engine: int32_t padding(uint32_t& frames); int32_t buffer(uint32_t n,
// int16_t*& samples); int32_t release(uint32_t n). Each returns an HRESULT.
// Returns 0, or the negative HRESULT that fails the stream.
template <class Lock, class Engine>
int32_t audio_refill(AudioRing& audio, Lock& lock, Engine& engine, uint32_t buffer_frames) {
  uint32_t padding = 0;
  if (const int32_t hr = engine.padding(padding); hr < 0)
    return hr;
  // Held until the device buffer is released, so that a write never lands
  // between the measurement and the copy.
  std::lock_guard<Lock> held(lock);
  const uint32_t n = audio_refill_frames(audio, padding, buffer_frames);
  if (n == 0)
    return 0;
  int16_t* samples = nullptr;
  if (const int32_t hr = engine.buffer(n, samples); hr < 0)
    return hr;
  audio_ring_take(audio, samples, n);
  return engine.release(n);
}

}  // namespace qorven
