/*
 * Computes one stereo tone when the stream opens and hands that same buffer to the host for each
 * beep. Playing or stopping needs an earlier beep_open that returned true.
 */
#include "beep.h"

#include <math.h>
#include <stdint.h>

#define SAMPLE_RATE 48000
#define TONE_HZ 880
#define TONE_FRAMES (SAMPLE_RATE / 8)
#define FADE_FRAMES 480
#define PEAK 9000

// Interleaved left and right samples.
static int16_t Tone[TONE_FRAMES * 2];

// Fading in and out over 10 ms keeps the speaker from clicking.
static float envelope(int frame) {
  // The distance to the nearer end: frame 240 gives 240 / 480, half volume.
  const int from_edge = frame < TONE_FRAMES - frame ? frame : TONE_FRAMES - frame;
  return from_edge < FADE_FRAMES ? (float)from_edge / FADE_FRAMES : 1.0f;
}

static void fill_tone(void) {
  const float step = 2.0f * (float)M_PI * TONE_HZ / SAMPLE_RATE;
  for (int frame = 0; frame < TONE_FRAMES; ++frame) {
    const int16_t sample = (int16_t)(PEAK * envelope(frame) * sinf(step * (float)frame));
    Tone[2 * frame] = sample;
    Tone[2 * frame + 1] = sample;
  }
}

bool beep_open(const tavix_api* api) {
  if (api->audio_available == 0 || api->audio_open(SAMPLE_RATE) != 0)
    return false;
  fill_tone();
  return true;
}

void beep_play(const tavix_api* api) {
  // The length counts frames, not samples: 6000 frames are 12000 values in Tone.
  api->audio_write(Tone, TONE_FRAMES);
}

void beep_close(const tavix_api* api) {
  api->audio_stop();
}
