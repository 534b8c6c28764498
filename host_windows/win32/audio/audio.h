// The Windows host's audio stream and its slots.
#pragma once

#include <windows.h>

#include <tavix/tavix.h>

#include <string>
#include <vector>

#include "audio_ring.h"

namespace qorven {

struct AudioRecord {
  CRITICAL_SECTION lock;
  HANDLE worker_thread;
  HANDLE ready_event;
  HANDLE stop_event;
  HANDLE data_event;
  AudioRing state;
};

extern AudioRecord Audio;

// While set, the stream's failure reports are kept here instead of written:
// the start's probe runs beside the rest of the start, and its reports come
// out afterwards, in the start's own order.
extern std::vector<std::string>* HeldAudioReports;

TAVIX_CALL int32_t audio_open(uint32_t rate);
TAVIX_CALL uint64_t audio_write(const int16_t* samples, uint64_t count);
TAVIX_CALL uint64_t audio_free();
TAVIX_CALL uint64_t audio_queued();
TAVIX_CALL void audio_stop();
TAVIX_CALL void audio_volume(uint32_t volume);
TAVIX_CALL uint32_t audio_get_volume();

}  // namespace qorven
