/* A ported program's main(argc, argv), called with the command line split
 * at every blank, as the host joined it; its result goes to exit, as in any
 * C program. It lives in an archive of its own, linked only when the
 * application has no tavix_cpp_main of its own; then main must exist. */
#include <stdlib.h>
#include <string.h>

#include <tavix/application.h>

int main(int argc, char** argv);

/* The host's line holds at most 4095 bytes, so at most 4096 arguments. */
#define TAVIX_LINE_MAX 4096
static char Line[TAVIX_LINE_MAX];
static char* Arguments[TAVIX_LINE_MAX + 2];
static char ProgramName[] = "program";

int32_t tavix_cpp_main(const tavix_api* api) {
  int count = 0;
  Arguments[count++] = ProgramName;
  strncpy(Line, api->arguments, TAVIX_LINE_MAX - 1);
  if (Line[0] != '\0') {
    char* argument = Line;
    Arguments[count++] = argument;
    for (char* blank = strchr(argument, ' '); blank != NULL; blank = strchr(blank + 1, ' ')) {
      *blank = '\0';
      Arguments[count++] = blank + 1;
    }
  }
  Arguments[count] = NULL;
  exit(main(count, Arguments));
}
