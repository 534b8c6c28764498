// The default playback device of ALSA, opened and closed again.
#include "alsa_probe.h"

#include <dlfcn.h>

namespace qorven {

namespace {

// libasound's own names and values, declared here so that the host needs
// neither its headers nor the library itself.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                              const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler);
using PcmOpen = int (*)(void** pcm, const char* name, int stream, int mode);
using PcmClose = int (*)(void* pcm);
constexpr int kPlaybackStream = 0;
constexpr int kNonBlocking = 1;

void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

template <typename Function>
Function symbol(void* library, const char* name) {
  return library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

void set_error_handler(void* library, ErrorHandler handler) {
  if (auto set = symbol<SetErrorHandler>(library, "snd_lib_error_set_handler"))
    set(handler);
}

}  // namespace

AlsaQuiet::AlsaQuiet() : library_(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
  set_error_handler(library_, ignore_alsa_error);
}

AlsaQuiet::~AlsaQuiet() {
  if (library_ == nullptr)
    return;
  set_error_handler(library_, nullptr);
  dlclose(library_);
}

bool AlsaQuiet::default_playback_opens() const {
  auto open = symbol<PcmOpen>(library_, "snd_pcm_open");
  auto close = symbol<PcmClose>(library_, "snd_pcm_close");
  void* pcm = nullptr;
  if (open == nullptr || close == nullptr ||
      open(&pcm, "default", kPlaybackStream, kNonBlocking) != 0)
    return false;
  close(pcm);
  return true;
}

}  // namespace qorven
