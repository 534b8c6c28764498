/* The rest of what the standard C layer gives a ported program: its
 * arguments, standard input, clock, time, tmpfile, and what is absent. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

int main(int argc, char** argv) {
  /* argv[0] is the program's path, which differs by where it was built. */
  printf("argc %d:", argc);
  for (int i = 1; i < argc; ++i)
    printf(" [%s]", argv[i]);
  printf("\n");

  /* Standard error comes out where it was written among standard output. */
  printf("to stdout, ");
  fprintf(stderr, "to stderr, ");
  printf("to stdout again\n");
  /* The prompt must be out before the input is read. */
  printf("prompt> ");
  char line[64];
  while (fgets(line, sizeof line, stdin) != NULL)
    printf("echo %s", line);
  printf("input ended\n");

  clock_t before = clock();
  while (clock() == before)
    ;
  printf("clock advances: %d\n", clock() > before);
  printf("time after 2020: %d\n", time(NULL) > 1577836800);
  printf("system(NULL): %d\n", system(NULL));
  printf("PATH: %s\n", getenv("PATH") == NULL ? "null" : "set");

  FILE* scratch = tmpfile();
  if (scratch == NULL) {
    perror("tmpfile");
    return 2;
  }
  fputs("kept for a while\n", scratch);
  rewind(scratch);
  printf("tmpfile reads back: %s", fgets(line, sizeof line, scratch));
  fclose(scratch);
  /* One left open: exit closes and removes it. */
  fputs("x", tmpfile());
  return 0;
}
