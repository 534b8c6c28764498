/* A C program on the installed standard C layer: a file written, read back
 * and removed, and its status from exit. */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  FILE* file = fopen("outside.txt", "w+");
  if (file == NULL)
    return 2;
  fprintf(file, "%s from a file\n", argc > 1 ? argv[1] : "nothing");
  rewind(file);
  char line[64];
  fputs(fgets(line, sizeof line, file), stdout);
  fclose(file);
  exit(remove("outside.txt") == 0 ? 5 : 2);
}
