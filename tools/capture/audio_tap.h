// The audio slots under a capture: every frame the host accepts is also
// kept (as the device gets it, the volume applied), and a run without a
// window plays into a virtual device instead of the host's, so that its
// room and queue follow the clock the application sees rather than a sound
// card, on every machine alike.
#ifndef TAVIX_TOOLS_CAPTURE_AUDIO_TAP_H
#define TAVIX_TOOLS_CAPTURE_AUDIO_TAP_H

#include <cstdint>
#include <vector>

#include <tavix/tavix.h>

#include "capture_folder.h"

namespace tavix::capture {

// The virtual device's queue, the hosts' own.
inline constexpr uint64_t kAudioQueueFrames = 16384;

class AudioTap {
 public:
  // now: the clock the application sees, in nanoseconds. kept: where the
  // accepted frames go, or null. One tap at a time.
  AudioTap(uint64_t (*now)(), OutputFile* kept);
  ~AudioTap();

  // The host's device, its slots wrapped to keep what they accept.
  void install_forwarding(tavix_api& table, const tavix_api& host);
  // The virtual device: offers audio whatever the host has.
  void install_virtual(tavix_api& table);

  // Every rate the application opened a stream with, in order.
  const std::vector<uint32_t>& rates() const;
  // False once the kept file took no more.
  bool kept_all() const;
};

}  // namespace tavix::capture

#endif
