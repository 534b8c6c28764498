// What this machine has that the hosts and commands depend on, as facts a
// command can report (info, doctor) or act on (the Wine session).
#ifndef TAVIX_TOOLS_TAVIX_SUPPORT_MACHINE_H
#define TAVIX_TOOLS_TAVIX_SUPPORT_MACHINE_H

#include <string>

namespace tavix::cli {

// A sound card ALSA lists.
bool has_sound_card();
// A sound card, or a PulseAudio or PipeWire server of this user's.
bool has_sound_device();
// Whether the X server `name` (as DISPLAY gives it) takes a client within
// a few seconds; a stale DISPLAY (an old ssh session's) names none.
bool x_display_answers(const std::string& name);
// An X display that answers, or WAYLAND_DISPLAY is set.
bool has_display();

}  // namespace tavix::cli

#endif
