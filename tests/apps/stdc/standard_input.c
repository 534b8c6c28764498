/* Descriptor 0 and stdin as the host gives them, with "abcdef\n" piped in:
 * the piped text where the host has standard input, EBADF where it has
 * none. */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static const char* error_name(int error) {
  return error == EBADF ? "EBADF" : error == 0 ? "end of file" : strerror(error);
}

int main(void) {
  char text[16];
  errno = 0;
  ssize_t got = read(STDIN_FILENO, text, 3);
  if (got < 0)
    printf("read: %s\n", error_name(errno));
  else
    printf("read: [%.*s]\n", (int)got, text);
  errno = 0;
  if (fgets(text, sizeof text, stdin) == NULL)
    printf("fgets: %s\n", error_name(errno));
  else
    printf("fgets: [%.*s]\n", (int)strcspn(text, "\n"), text);
  return 0;
}
