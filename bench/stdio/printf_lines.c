/* printf-heavy console output: the number of lines given, each a short
 * formatted record, to standard output. With a second argument it writes
 * there how many nanoseconds the lines took to reach the console (the
 * monotonic clock around the loop and the last flush), which leaves the
 * host's start and end out. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long now(void) {
  struct timespec time;
  clock_gettime(CLOCK_MONOTONIC, &time);
  return time.tv_sec * 1000000000LL + time.tv_nsec;
}

int main(int argc, char** argv) {
  long lines = argc > 1 ? strtol(argv[1], NULL, 10) : 1000000;
  long long started = now();
  for (long i = 0; i < lines; ++i)
    printf("line %ld: value %d\n", i, (int)(i * 7 % 1000));
  fflush(stdout);
  long long took = now() - started;
  if (argc > 2) {
    FILE* report = fopen(argv[2], "w");
    if (report == NULL || fprintf(report, "%lld\n", took) < 0 || fclose(report) != 0)
      return 1;
  }
  return 0;
}
