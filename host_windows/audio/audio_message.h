#pragma once

#include <cstdint>

namespace qorven {

inline constexpr int kAudioMessageBytes = 160;

// "TAVIX Windows: audio <stage> failed (HRESULT 0x........); sound
// unavailable.\n", where stage is "initialization", "stream" or
// "worker creation".
void audio_failure_message(char (&text)[kAudioMessageBytes], const char* stage, int32_t hresult);

}  // namespace qorven
