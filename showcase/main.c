// The TAVIX showcase: layers with opacity and z order, the drawing
// primitives, keyboard, mouse and a beep, in one 960 x 640 window.
//
// Run it without arguments to play with it; "--frames N" ends it after N
// frames, so that a script can run it unattended.
#include <stdlib.h>
#include <string.h>

#include <tavix/application.h>

#include "showcase.h"

static const char Help[] =
    "TAVIX showcase: arrow keys move the ball, mouse buttons change colours, the wheel fades "
    "the panel, typed text appears on it, Enter beeps, Escape quits.\n";

// The N of "--frames N", or 0 for no limit.
static long frame_limit(const char* arguments) {
  const char* option = strstr(arguments, "--frames ");
  return option != NULL ? strtol(option + strlen("--frames "), NULL, 10) : 0;
}

int32_t tavix_cpp_main(const tavix_api* api) {
  static struct showcase show;
  const long frames = frame_limit(api->arguments);
  showcase_start(&show, api);
  for (long frame = 1;; ++frame) {
    api->input_poll();
    if (!showcase_update(&show, api))
      break;
    showcase_draw(&show, api);
    api->gfx_present();
    // Once the window is up, so that the instructions appear beside it.
    if (frame == 1)
      api->text_write(Help);
    if (frame == frames)
      break;
    api->runtime_sleep(16);
  }
  showcase_finish(&show, api);
  return 0;
}
