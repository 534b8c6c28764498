/* What the capture tests run: each frame it polls, draws a bar whose place
 * follows the clock (so frames repeat only under a virtual clock) and keeps
 * a known pattern of sound queued; it ends after the number of frames its
 * argument gives, or at Escape, returning 7. With a negative argument -N it
 * stops after N presents and waits for ever (what a timeout is for). */
#include <stdlib.h>

#include <tavix/application.h>

#define RATE 44100
#define PATTERN_FRAMES 30000
#define CHUNK 1000

/* Left rises by 7 a frame, right falls by 5: every sample is known. */
static int16_t Chunk[CHUNK * 2];

static void fill_chunk(int first) {
  for (int i = 0; i < CHUNK; ++i) {
    Chunk[2 * i] = (int16_t)((first + i) * 7);
    Chunk[2 * i + 1] = (int16_t)(-(first + i) * 5);
  }
}

/* As much of the pattern as the queue has room for, in whole chunks. */
static int queue_sound(const tavix_api* api, int queued) {
  while (queued < PATTERN_FRAMES && api->audio_free() >= CHUNK) {
    fill_chunk(queued);
    queued += (int)api->audio_write(Chunk, CHUNK);
  }
  return queued;
}

int32_t tavix_cpp_main(const tavix_api* api) {
  const long frames = strtol(api->arguments, NULL, 10);
  const int sound = api->audio_available != 0 && api->audio_open(RATE) == 0;
  const uint64_t start = api->time_ns();
  int queued = 0;
  for (long frame = 1; frames <= 0 || frame <= frames; ++frame) {
    while (frames < 0 && frame > -frames)
      api->runtime_sleep(1000);
    api->input_poll();
    if (api->keys_pressed[41])
      break;
    if (sound)
      queued = queue_sound(api, queued);
    const int32_t x = (int32_t)((api->time_ns() - start) / 1000000 % 900);
    api->layer_select(0);
    api->gfx_color(0xFF102030);
    api->gfx_clear();
    api->gfx_color(0xFFF0C020);
    api->gfx_fillrect(x, 300, 60, 40);
    api->gfx_present();
    api->runtime_sleep(10);
  }
  return 7;
}
