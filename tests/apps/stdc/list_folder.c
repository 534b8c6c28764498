/* Prints the names readdir gives for the folder named by its argument,
 * sorted, and how the listing ended. */
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int compare_names(const void* one, const void* other) {
  return strcmp(*(const char* const*)one, *(const char* const*)other);
}

int main(int argc, char** argv) {
  DIR* folder = argc == 2 ? opendir(argv[1]) : NULL;
  if (folder == NULL)
    return 2;
  char* names[64];
  size_t count = 0;
  errno = 0;
  for (struct dirent* entry; count < 64 && (entry = readdir(folder)) != NULL;)
    names[count++] = strdup(entry->d_name);
  int ended = errno;
  closedir(folder);
  qsort(names, count, sizeof *names, compare_names);
  for (size_t i = 0; i < count; ++i) {
    printf("%s ", names[i]);
    free(names[i]);
  }
  printf("(errno %d)\n", ended);
  return 0;
}
