/* printf-heavy console output: the number of lines given, each a short
 * formatted record, to standard output. */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  long lines = argc > 1 ? strtol(argv[1], NULL, 10) : 1000000;
  for (long i = 0; i < lines; ++i)
    printf("line %ld: value %d\n", i, (int)(i * 7 % 1000));
  return 0;
}
