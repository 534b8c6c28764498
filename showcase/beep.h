// A short sine tone, played when audio is available and skipped when not.
#ifndef SHOWCASE_BEEP_H
#define SHOWCASE_BEEP_H

#include <stdbool.h>

#include <tavix/tavix.h>

// Opens a 48000 Hz stream and prepares the tone; false when there is no audio.
bool beep_open(const tavix_api* api);
// Queues the tone; whatever does not fit in the host's queue is left out.
void beep_play(const tavix_api* api);
void beep_close(const tavix_api* api);

#endif
