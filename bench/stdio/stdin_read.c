/* Standard input read to its end through fread in 64 KiB pieces. With an
 * argument it writes there how many nanoseconds the reading took (the
 * monotonic clock around the loop), which leaves the host's start and end
 * out. */
#include <stdio.h>
#include <time.h>

static long long now(void) {
  struct timespec time;
  clock_gettime(CLOCK_MONOTONIC, &time);
  return time.tv_sec * 1000000000LL + time.tv_nsec;
}

int main(int argc, char** argv) {
  static char piece[64 * 1024];
  long long started = now();
  size_t total = 0;
  for (size_t got; (got = fread(piece, 1, sizeof piece, stdin)) > 0;)
    total += got;
  long long took = now() - started;
  printf("%zu bytes\n", total);
  if (argc > 1) {
    FILE* report = fopen(argv[1], "w");
    if (report == NULL || fprintf(report, "%lld\n", took) < 0 || fclose(report) != 0)
      return 1;
  }
  return 0;
}
