// ALSA asked directly, through libasound loaded at run time: SDL's own ALSA
// driver starts a device-watching thread that the process's exit then waits
// for (about 100 ms), even on a machine without any sound device.
#pragma once

namespace qorven {

// Keeps libasound loaded and its error printing off for its lifetime; the
// library prints every configuration lookup that fails, and the host prints
// only its own diagnostics.
class AlsaQuiet {
 public:
  AlsaQuiet();
  ~AlsaQuiet();
  AlsaQuiet(const AlsaQuiet&) = delete;
  AlsaQuiet& operator=(const AlsaQuiet&) = delete;

  // True when ALSA opens its default playback device; false also without
  // libasound.
  bool default_playback_opens() const;

 private:
  void* library_;
};

}  // namespace qorven
