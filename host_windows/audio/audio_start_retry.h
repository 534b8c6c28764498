// Starting the stream again when the device went away under it. Wine keeps
// its audio devices in the prefix's registry; with many processes sharing
// one prefix, a device just enumerated now and then reads as invalidated
// (AUDCLNT_E_DEVICE_INVALIDATED) while another process rewrites the key.
// A second start from a fresh enumerator finds it again.
#pragma once

#include <cstdint>

namespace qorven {

inline constexpr int32_t kAudioDeviceInvalidated = static_cast<int32_t>(0x88890004u);

// Start: int32_t start(), an HRESULT, each call from fresh device objects.
// Starts once more on exactly an invalidated device; returns the last HRESULT.
template <class Start>
int32_t audio_start_retrying(Start&& start) {
  const int32_t first = start();
  return first == kAudioDeviceInvalidated ? start() : first;
}

}  // namespace qorven
