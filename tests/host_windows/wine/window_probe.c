/* Reports every input edge and sum it sees, one line each, so that a test
 * can drive a host's window from outside and read what reached the
 * application. "ready" follows the first frame; Escape ends it with 0.
 * "--exit N" ends it with N right after the first frame instead. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <tavix/application.h>

static void say(const tavix_api* api, const char* line) {
  api->text_write(line);
  api->text_write("\n");
}

static void report_keys(const tavix_api* api) {
  char line[64];
  for (int code = 1; code < 256; ++code) {
    if (api->keys_pressed[code]) {
      snprintf(line, sizeof line, "press %d", code);
      say(api, line);
    }
    if (api->keys_released[code]) {
      snprintf(line, sizeof line, "release %d", code);
      say(api, line);
    }
  }
  for (int c = api->input_char(); c >= 0; c = api->input_char()) {
    snprintf(line, sizeof line, "char %d", c);
    say(api, line);
  }
}

static void report_mouse(const tavix_api* api, int32_t* last_x, int32_t* last_y) {
  char line[96];
  if (api->mouse_dx != 0 || api->mouse_dy != 0 || api->mouse_x != *last_x ||
      api->mouse_y != *last_y) {
    snprintf(line, sizeof line, "pointer %d %d moved %d %d", (int)api->mouse_x, (int)api->mouse_y,
             (int)api->mouse_dx, (int)api->mouse_dy);
    say(api, line);
    *last_x = api->mouse_x;
    *last_y = api->mouse_y;
  }
  if (api->mouse_pressed != 0 || api->mouse_released != 0) {
    snprintf(line, sizeof line, "buttons %d pressed %d released %d at %d %d", api->mouse_buttons,
             api->mouse_pressed, api->mouse_released, (int)api->mouse_x, (int)api->mouse_y);
    say(api, line);
  }
  if (api->mouse_wheel != 0) {
    snprintf(line, sizeof line, "wheel %d", (int)api->mouse_wheel);
    say(api, line);
  }
}

int32_t tavix_cpp_main(const tavix_api* api) {
  const char* exit_option = strstr(api->arguments, "--exit ");
  api->gfx_color(0xFF204060u);
  api->gfx_clear();
  api->gfx_present();
  if (exit_option != NULL)
    return (int32_t)strtol(exit_option + strlen("--exit "), NULL, 10);
  say(api, "ready");
  int32_t last_x = 0, last_y = 0;
  for (;;) {
    api->input_poll();
    report_keys(api);
    report_mouse(api, &last_x, &last_y);
    if (api->keys_pressed[41])
      return 0;
    api->gfx_present();
    api->runtime_sleep(10);
  }
}
