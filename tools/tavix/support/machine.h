// What this machine has that the hosts and commands depend on, as facts a
// command can report (info, doctor) or act on (the Wine session).
#ifndef TAVIX_TOOLS_TAVIX_SUPPORT_MACHINE_H
#define TAVIX_TOOLS_TAVIX_SUPPORT_MACHINE_H

namespace tavix_cli {

// A sound card ALSA lists.
bool has_sound_card();
// A sound card, or a PulseAudio or PipeWire server of this user's.
bool has_sound_device();
// DISPLAY or WAYLAND_DISPLAY is set.
bool has_display();

}  // namespace tavix_cli

#endif
