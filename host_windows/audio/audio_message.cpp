/*
 * Formats the notice for a failed audio stage into a fixed buffer, cut short but still terminated
 * if too long.
 */
#include "audio_message.h"

#include <cstdio>

namespace qorven {

void audio_failure_message(char (&text)[kAudioMessageBytes], const char* stage, int32_t hresult) {
  std::snprintf(text, sizeof text,
                "TAVIX Windows: audio %s failed (HRESULT 0x%08lx); sound unavailable.\n", stage,
                static_cast<unsigned long>(static_cast<uint32_t>(hresult)));
}

}  // namespace qorven
