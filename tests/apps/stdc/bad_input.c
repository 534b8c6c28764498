/* Refusals through the standard C layer: each case prints the error number's
 * name it ended in. Run in a scratch folder that holds a file plain.txt and
 * a read-only file readonly.txt. */
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Provokes refusals from stream, descriptor and folder calls and prints for each the name of the
   errno it left, or "succeeded" when there was no refusal. main runs the cases one after another,
   and report turns errno into a name through this table search, then clears it for the next case.
   The order matters, because some cases build on earlier ones: the folder made for the mkdir case
   gets a file inside, refuses rmdir and unlink, and is removed only once that file is gone. */
static const char* error_name(int error) {
  static const struct {
    int number;
    const char* name;
  } names[] = {{0, "none"},
               {ENOENT, "ENOENT"},
               {EACCES, "EACCES"},
               {EEXIST, "EEXIST"},
               {ENOTDIR, "ENOTDIR"},
               {EISDIR, "EISDIR"},
               {EINVAL, "EINVAL"},
               {EMFILE, "EMFILE"},
               {ENAMETOOLONG, "ENAMETOOLONG"},
               {ENOTEMPTY, "ENOTEMPTY"},
               {EBADF, "EBADF"},
               {EOVERFLOW, "EOVERFLOW"}};
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
    if (names[i].number == error)
      return names[i].name;
  return "other";
}

/* The caller's call has already run when `failed` arrives, so errno is still its own. Clearing it
   afterwards makes a later failure that sets no errno print "none" instead of a stale name. */
static void report(const char* what, int failed) {
  printf("%s: %s\n", what, failed ? error_name(errno) : "succeeded");
  errno = 0;
}

/* Fills the file table, then checks that every file opened before the
 * refusal still holds what was written to it. */
static void full_table(void) {
  enum { kTry = 100 };
  FILE* files[kTry];
  char name[32];
  int opened = 0;
  for (; opened < kTry; ++opened) {
    snprintf(name, sizeof name, "many-%d", opened);
    files[opened] = fopen(name, "w");
    if (files[opened] == NULL)
      break;
    fprintf(files[opened], "file %d\n", opened);
  }
  /* Comes before the closing loop, since fclose may change the errno of the refused fopen. */
  report("full table", opened < kTry);
  int kept = 0;
  /* Closing writes out the buffered lines and frees the slots that the reading loop needs. */
  for (int i = 0; i < opened; ++i)
    fclose(files[i]);
  for (int i = 0; i < opened; ++i) {
    snprintf(name, sizeof name, "many-%d", i);
    FILE* file = fopen(name, "r");
    char line[32], expected[32];
    snprintf(expected, sizeof expected, "file %d\n", i);
    kept += file != NULL && fgets(line, sizeof line, file) != NULL && strcmp(line, expected) == 0;
    if (file != NULL)
      fclose(file);
    remove(name);
  }
  /* Prints the count only as a comparison, so the text does not depend on the table's exact size:
     61 opened gives 1, 60 gives 0. */
  printf("more than 60 opened: %d, all kept: %d\n", opened > 60, kept == opened);
}

int main(void) {
  full_table();
  report("read-only file for writing", fopen("readonly.txt", "w") == NULL);
  report("read-only file for reading", fopen("readonly.txt", "r") == NULL);
  report("path through a file", fopen("plain.txt/inner", "r") == NULL);
  report("creating through a file", fopen("plain.txt/inner", "w") == NULL);
  char name[300];
  memset(name, 'n', 256);
  name[256] = '\0';
  report("name of 256 bytes", fopen(name, "w") == NULL);
  name[255] = '\0';
  FILE* longest = fopen(name, "w");
  report("name of 255 bytes", longest == NULL);
  if (longest != NULL) {
    fclose(longest);
    remove(name);
  }
  report("missing file", fopen("missing.txt", "r") == NULL);
  report("empty path", fopen("", "r") == NULL);
  report("remove missing", remove("missing.txt") != 0);
  /* The second mkdir runs only if the first succeeded; if the folder was already there, the first
     one's error is reported. */
  report("mkdir existing", mkdir("folder", 0777) != 0 || mkdir("folder", 0777) != 0);
  FILE* inside = fopen("folder/inside", "w");
  fclose(inside);
  report("rmdir not empty", rmdir("folder") != 0);
  report("unlink folder", unlink("folder") != 0);
  report("opendir file", opendir("plain.txt") == NULL);
  report("rmdir file", rmdir("plain.txt") != 0);
  remove("folder/inside");
  report("remove folder", remove("folder") != 0);
  report("read closed descriptor", read(40, name, 1) < 0);
  /* A sparse file past 4 GiB, too long for a path entry: stat and a stream
   * both tell its length. */
  FILE* big = fopen("big.bin", "w");
  /* The byte lands at offset 4294967296, so the length printed below is 4294967297. */
  report("seek past 4 GiB", fseeko(big, 1ll << 32, SEEK_SET) != 0 || fputc('x', big) == EOF);
  fclose(big);
  struct stat record;
  report("stat of a file past 4 GiB", stat("big.bin", &record) != 0);
  printf("its length by stat: %lld\n", (long long)record.st_size);
  report("opendir of it", opendir("big.bin") == NULL);
  big = fopen("big.bin", "r");
  fseeko(big, 0, SEEK_END);
  printf("its length through a stream: %lld\n", (long long)ftello(big));
  fclose(big);
  remove("big.bin");
  report("rename missing", rename("missing.txt", "other.txt") != 0);
  return 0;
}
