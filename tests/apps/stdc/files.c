/* Files through stdio alone, as a portable C program does them: write,
 * seek, read back, append, rename, list and remove, in a folder of its own.
 * Its output is the same on every host. */
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Takes one folder through a fixed script whose steps depend on each other: numbers.txt is written
   and edited in place, appended to, renamed, replaced by a binary file and removed. check ends the
   program with status 2 at the first step that fails, after perror has named it, so later steps
   can rely on earlier ones. Since mkdir must succeed, the script needs a directory without a
   scratch folder, and a completed run removes the one it made. */
static void check(int ok, const char* what) {
  if (!ok) {
    perror(what);
    exit(2);
  }
}

static int by_name(const void* a, const void* b) {
  return strcmp((const char*)a, (const char*)b);
}

static void list(const char* folder) {
  char names[8][256];
  size_t count = 0;
  DIR* directory = opendir(folder);
  check(directory != NULL, "opendir");
  /* The entry is read before the count is tested, so a ninth entry would be read and dropped, not
     stored past the array. */
  for (struct dirent* entry; (entry = readdir(directory)) != NULL && count < 8;)
    strcpy(names[count++], entry->d_name);
  closedir(directory);
  /* readdir promises no order, so the names are sorted to keep the output the same everywhere. */
  qsort(names, count, sizeof names[0], by_name);
  printf("listing:");
  for (size_t i = 0; i < count; ++i)
    printf(" %s", names[i]);
  printf("\n");
}

int main(void) {
  check(mkdir("scratch", 0777) == 0, "mkdir");
  FILE* file = fopen("scratch/numbers.txt", "w+");
  check(file != NULL, "fopen w+");
  /* Each line is four digits and a newline, so line n starts at byte 5 * n and the end is at 5000. */
  for (int i = 0; i < 1000; ++i)
    fprintf(file, "%04d\n", i);
  printf("written up to %ld\n", ftell(file));
  check(fseek(file, 5 * 500, SEEK_SET) == 0, "fseek");
  char line[16];
  check(fgets(line, sizeof line, file) != NULL, "fgets");
  printf("line 500: %s", line);
  /* A write straight after a read, at the position the read left. */
  check(fseek(file, 0, SEEK_CUR) == 0, "fseek current");
  fputs("WXYZ\n", file);
  /* C also requires a seek or flush between writing and reading on the same stream. */
  check(fseek(file, 5 * 501, SEEK_SET) == 0, "fseek back");
  check(fgets(line, sizeof line, file) != NULL, "fgets 501");
  printf("line 501: %s", line);
  check(fseek(file, -5, SEEK_END) == 0, "fseek end");
  check(fgets(line, sizeof line, file) != NULL, "fgets last");
  printf("last line: %s", line);
  check(fclose(file) == 0, "fclose");

  file = fopen("scratch/numbers.txt", "a");
  check(file != NULL, "fopen a");
  fputs("appended\n", file);
  fclose(file);

  check(rename("scratch/numbers.txt", "scratch/renamed.txt") == 0, "rename");
  struct stat record;
  check(stat("scratch/renamed.txt", &record) == 0, "stat");
  /* 5000 bytes of numbers and the 9 of "appended\n" give 5009. */
  printf("size %ld, regular %d\n", (long)record.st_size, S_ISREG(record.st_mode) != 0);
  check(stat("scratch", &record) == 0 && S_ISDIR(record.st_mode), "stat folder");
  FILE* other = fopen("scratch/other.bin", "wb");
  check(other != NULL, "fopen wb");
  static const unsigned char bytes[] = {0, 1, 2, 255};
  check(fwrite(bytes, 1, sizeof bytes, other) == sizeof bytes, "fwrite");
  fclose(other);
  /* rename replaces an existing file. */
  list("scratch");
  /* The listing before shows both names, the one after only renamed.txt, which now holds the four
     bytes. */
  check(rename("scratch/other.bin", "scratch/renamed.txt") == 0, "rename over");
  list("scratch");
  file = fopen("scratch/renamed.txt", "rb");
  check(file != NULL, "fopen rb");
  unsigned char back[8];
  /* Asks for eight bytes where four exist: the short read sets the end-of-file flag, and only
     back[0] to back[3] are filled. */
  size_t got = fread(back, 1, sizeof back, file);
  printf("read %zu bytes: %u %u %u %u, eof %d\n", got, back[0], back[1], back[2], back[3],
         feof(file) != 0);
  fclose(file);

  check(remove("scratch/renamed.txt") == 0, "remove");
  printf("gone: %d\n", fopen("scratch/renamed.txt", "r") == NULL);
  list("scratch");
  /* remove takes a directory only when it is empty, so the file had to go first. */
  check(remove("scratch") == 0, "remove folder");
  return 0;
}
