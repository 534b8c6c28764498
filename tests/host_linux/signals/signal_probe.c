/* What the stop-signal tests run. It prints "running" once it runs, then,
 * by its argument:
 *   escape  polls input and returns 3 at the first Escape;
 *   ignore  polls input, prints "escape" at each Escape and goes on;
 *   sleep   sleeps for ever without polling;
 *   read    blocks reading its standard input without polling. */
#include <string.h>

#include <tavix/application.h>

#define KEY_ESCAPE 41

static int32_t poll_input(const tavix_api* api, int ends_at_escape) {
  for (;;) {
    api->input_poll();
    if (api->keys_pressed[KEY_ESCAPE] != 0) {
      api->text_write("escape\n");
      if (ends_at_escape)
        return 3;
    }
    api->runtime_sleep(5);
  }
}

static int32_t read_input(const tavix_api* api) {
  char byte;
  tavix_handle input = api->fs_open("/dev/stdin", "rb");
  if (input == 0)
    return 1;
  while (api->fs_read(&byte, 1, 1, input) == 1) {
  }
  return 2;
}

int32_t tavix_cpp_main(const tavix_api* api) {
  const char* mode = api->arguments;
  api->text_write("running\n");
  if (strcmp(mode, "escape") == 0 || strcmp(mode, "ignore") == 0)
    return poll_input(api, strcmp(mode, "escape") == 0);
  if (strcmp(mode, "read") == 0)
    return read_input(api);
  for (;;)
    api->runtime_sleep(20);
}
