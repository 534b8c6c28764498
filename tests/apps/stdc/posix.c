/* What a program with POSIX habits expects of the standard C layer, printed
 * so that both hosts (and a native build) must give the same text: data
 * that is visible at once, a file read again after it grew, the argument
 * vector, the environment and the POSIX calls. Its first argument is the
 * absolute path of the folder it runs in; the rest are printed back. */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <libgen.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>
#if __has_include(<tavix/stdc.h>)
#include <tavix/stdc.h>
#endif

/* Runs a fixed series of checks on files, descriptors, the environment, clocks, folders, lines and
   patterns, and prints each result as text to be compared. Most results of calls pass through
   outcome, which turns a failure into the name of its errno. The file plain.txt must already be in
   the current folder, as nothing here creates it. The checks share that folder and run in the
   order main gives: seen.txt, written by the first file check, is removed only in descriptors.
   Clock readings are printed only as comparisons, because they differ from run to run. */
extern char** environ;

/* The count leaves out the program's name and the folder, so argc 2 prints "arguments 0:". Bytes
   from 0x80 up are printed in hexadecimal, which keeps the text plain ASCII: the UTF-8 bytes of é
   come out as <c3><a9>. The pointer is to unsigned char because a signed char would make those
   bytes negative and pass the < 0x80 test. */
static void show_arguments(int argc, char** argv) {
  printf("arguments %d:", argc - 2);
  for (int i = 2; i < argc; ++i) {
    printf(" [");
    for (const unsigned char* c = (const unsigned char*)argv[i]; *c != '\0'; ++c)
      printf(*c < 0x80 ? "%c" : "<%02x>", *c);
    printf("]");
  }
  printf("\n");
}

/* Gives the result itself, or "-1" with the name of errno, so it must be called before anything
   else can change errno. The text lives in one static buffer that the next call overwrites; for
   that reason no printf here uses outcome twice. */
static const char* outcome(int result) {
  static char text[64];
  if (result >= 0)
    snprintf(text, sizeof text, "%d", result);
  else
    snprintf(text, sizeof text, "-1 %s",
             errno == ENOENT   ? "ENOENT"
             : errno == EACCES ? "EACCES"
             : errno == ENOSYS ? "ENOSYS"
             : errno == EINVAL ? "EINVAL"
             : errno == EBADF  ? "EBADF"
                               : "other");
  return text;
}

static void written_data_is_visible(void) {
  /* Two separate opens give two separate positions: the reader starts at 0 however far the writer
     has gone. */
  int writer = open("seen.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int reader = open("seen.txt", O_RDONLY);
  char got[16] = "";
  printf("write then read elsewhere: %ld", (long)write(writer, "abc", 3));
  printf(" %ld", (long)read(reader, got, sizeof got - 1));
  printf(" [%s]\n", got);

  FILE* stream = fopen("seen.txt", "a");
  setvbuf(stream, NULL, _IONBF, 0);
  fputs("unbuffered", stream);
  memset(got, 0, sizeof got);
  printf("unbuffered stream: %ld", (long)read(reader, got, sizeof got - 1));
  printf(" [%s]\n", got);
  setvbuf(stream, NULL, _IOFBF, 4096);
  fputs("+flushed", stream);
  /* Without this the text could still sit in the stream's buffer, and the reader's descriptor
     would find nothing new. */
  fflush(stream);
  memset(got, 0, sizeof got);
  printf("after fflush: %ld", (long)read(reader, got, sizeof got - 1));
  printf(" [%s]\n", got);

  /* At the end now; the file grows behind the reader's back. */
  printf("at the end: %ld", (long)read(reader, got, sizeof got));
  /* The writer still stands at 3, after "abc", while the stream has appended up to 21. Without the
     seek, "grown" would overwrite the middle of the file and the reader, already at 21, would see
     no growth. */
  lseek(writer, 0, SEEK_END);
  write(writer, "grown", 5);
  memset(got, 0, sizeof got);
  printf(", after growth: %ld", (long)read(reader, got, sizeof got - 1));
  printf(" [%s]\n", got);
  fclose(stream);
  close(reader);
  close(writer);
}

/* As on Linux, a file that is open may be removed or renamed; it stays
 * readable and writable through what is open. */
static void open_files_removed_and_renamed(void) {
  char got[16] = "";
  int fd = open("doomed.txt", O_RDWR | O_CREAT | O_TRUNC, 0644);
  write(fd, "doomed", 6);
  printf("remove while open: %s", outcome(remove("doomed.txt")));
  /* The write left the position at 6, the end, where a read would return 0. */
  lseek(fd, 0, SEEK_SET);
  printf(", still reads: %ld", (long)read(fd, got, sizeof got - 1));
  close(fd);
  printf(" [%s], gone after close: %s\n", got, outcome(access("doomed.txt", F_OK)));

  fd = open("moving.txt", O_RDWR | O_CREAT | O_TRUNC, 0644);
  write(fd, "moved", 5);
  printf("rename while open: %s", outcome(rename("moving.txt", "moved.txt")));
  /* Goes through the descriptor opened under the old name and continues at position 5, so
     moved.txt should hold "moved+". */
  write(fd, "+", 1);
  close(fd);
  memset(got, 0, sizeof got);
  fd = open("moved.txt", O_RDONLY);
  read(fd, got, sizeof got - 1);
  close(fd);
  printf(", written after: [%s], old name: %s\n", got, outcome(access("moving.txt", F_OK)));
  remove("moved.txt");
}

static void environment(void) {
  setenv("PROBE_A", "one", 1);
  /* With 0 as its last argument setenv leaves an existing value alone, so PROBE_A stays "one". */
  setenv("PROBE_A", "kept", 0);
  setenv("PROBE_B", "two", 1);
  /* putenv makes this very array part of the environment, so it must outlive the function; a plain
     local array would leave environ pointing into a dead frame. */
  static char assignment[] = "PROBE_C=three";
  putenv(assignment);
  unsetenv("PROBE_B");
  printf("getenv: %s %s %s\n", getenv("PROBE_A"), getenv("PROBE_B") ? "set" : "null",
         getenv("PROBE_C"));
  printf("environ:");
  /* Only the probe's own variables are printed, since the inherited ones differ from system to
     system. */
  for (char** entry = environ; *entry != NULL; ++entry)
    if (strncmp(*entry, "PROBE_", 6) == 0)
      printf(" %s", *entry);
  printf("\n");
  printf("setenv with '=': %s\n", outcome(setenv("A=B", "x", 1)));
}

static void clocks_and_sleep(void) {
  struct timespec before, after, now;
  clock_gettime(CLOCK_MONOTONIC, &before);
  struct timespec pause = {0, 2000000};
  printf("nanosleep: %d", nanosleep(&pause, NULL));
  printf(", usleep: %d", usleep(1000));
  printf(", sleep(0): %u", sleep(0));
  clock_gettime(CLOCK_MONOTONIC, &after);
  /* The nanosecond part alone may be negative: from 1 s 999000000 ns to 2 s 2000000 ns it is
     1000000000 - 997000000 = 3000000. The two pauses, 2 ms and 1 ms, add up to the 3000000 ns
     tested below. */
  long long waited = (after.tv_sec - before.tv_sec) * 1000000000LL + after.tv_nsec - before.tv_nsec;
  printf(", monotonic waited 3 ms: %d\n", waited >= 3000000);
  struct timeval tv;
  /* Read before gettimeofday, so a second that turns over between the two calls makes a difference
     of 1, which the test allows. */
  clock_gettime(CLOCK_REALTIME, &now);
  gettimeofday(&tv, NULL);
  printf("realtime after 2020: %d, gettimeofday agrees: %d\n", now.tv_sec > 1577836800,
         tv.tv_sec - now.tv_sec <= 1);
  printf("bad clock: %s\n", outcome(clock_gettime((clockid_t)99, &now)));
  /* One more than the largest valid tv_nsec, 999999999, so the call is refused instead of sleeping
     for a second. */
  pause.tv_nsec = 1000000000;
  printf("bad nanosleep: %s\n", outcome(nanosleep(&pause, NULL)));
}

/* `here` must be absolute and free of symbolic links, because getcwd and realpath give resolved
   paths and are compared with it byte by byte. The function returns to that folder before it uses
   plain.txt by its relative name, and sub stays until the end because the realpath and access
   checks go through it. */
static void directories(const char* here) {
  char expected[4096];
  char buffer[4096];
  mkdir("sub", 0755);
  printf("chdir here: %d", chdir(here));
  printf(", chdir sub: %d", chdir("sub"));
  snprintf(expected, sizeof expected, "%s/sub", here);
  printf(", getcwd: %s", strcmp(getcwd(buffer, sizeof buffer), expected) == 0 ? "right" : buffer);
  printf(", too small: %s", getcwd(buffer, 3) == NULL && errno == ERANGE ? "ERANGE" : "?");
  printf(", back: %d\n", chdir(".."));
  snprintf(expected, sizeof expected, "%s/plain.txt", here);
  /* Given NULL, realpath allocates the result itself, hence the free below. */
  char* resolved = realpath("sub/./../plain.txt", NULL);
  printf("realpath: %s", resolved != NULL && strcmp(resolved, expected) == 0 ? "right" : "wrong");
  free(resolved);
  printf(", missing: %s\n",
         realpath("nothing/here", buffer) == NULL && errno == ENOENT ? "ENOENT" : "?");
  printf("access plain rw: %s", outcome(access("plain.txt", R_OK | W_OK)));
  printf(", sub rwx: %s", outcome(access("sub", R_OK | W_OK | X_OK)));
  printf(", plain x: %s", outcome(access("plain.txt", X_OK)));
  printf(", missing: %s\n", outcome(access("missing", F_OK)));
  struct stat record;
  /* A separate statement, because printf's arguments are evaluated in no fixed order and st_size
     must be read after lstat has filled the record. */
  int listed = lstat("plain.txt", &record);
  printf("lstat plain: %s size %ld", outcome(listed), (long)record.st_size);
  printf(", utime now: %s\n", outcome(utime("plain.txt", NULL)));
  rmdir("sub");
}

static void descriptors(void) {
  int fd = open("numbers.txt", O_RDWR | O_CREAT | O_TRUNC, 0644);
  write(fd, "0123456789", 10);
  int copy = dup(fd);
  /* Moves the position through fd and reads through the copy: from 2 the copy gets "234", and fd
     then stands at 5. */
  lseek(fd, 2, SEEK_SET);
  char got[8] = "";
  read(copy, got, 3);
  printf("dup shares the position: [%s] now at %ld\n", got, (long)lseek(fd, 0, SEEK_CUR));
  memset(got, 0, sizeof got);
  /* Reads "6789" from offset 6 while the position stays at 5. The text is printed by the next
     statement, once pread has surely filled it. */
  printf("pread: %ld [", (long)pread(fd, got, 4, 6));
  printf("%s] position kept: %ld\n", got, (long)lseek(fd, 0, SEEK_CUR));
  printf("pwrite: %ld", (long)pwrite(fd, "AB", 2, 0));
  memset(got, 0, sizeof got);
  pread(copy, got, 4, 0);
  printf(" [%s], fsync: %d", got, fsync(fd));
  printf(", fdatasync: %d\n", fdatasync(copy));
  /* What stdout holds goes out before descriptor 1 means the file. */
  fflush(stdout);
  /* Keeps the real stdout open while descriptor 1 stands for the file; the dup2 from it below
     brings it back. Nothing may be printed in between, or it could end up in the file. */
  int saved = dup(1);
  int moved = dup2(fd, 1);
  write(1, "[to the file]", 13);
  dup2(saved, 1);
  close(saved);
  memset(got, 0, sizeof got);
  /* The redirected write started at the shared position 5, so these 7 bytes should be "[to the",
     which with its ending zero just fills got. */
  pread(fd, got, 7, 5);
  printf("dup2 onto stdout: %d, the file got [%s]\n", moved == 1, got);
  close(copy);
  printf("closed copy, fd still reads: %ld\n", (long)pread(fd, got, 1, 0));
  close(fd);
  printf("read after close: %s\n", outcome((int)read(fd, got, 1)));
  printf("isatty(1): %d, sysconf page %ld", isatty(1), sysconf(_SC_PAGESIZE));
  printf(", readlink: %s\n", outcome((int)readlink("plain.txt", got, sizeof got)));
  remove("numbers.txt");
  remove("seen.txt");
}

/* qsort passes pointers to the array's elements, which are themselves char pointers, hence the
   extra level. */
static int compare_names(const void* one, const void* other) {
  return strcmp(*(const char* const*)one, *(const char* const*)other);
}

/* A file past 4 GiB (sparse) among small ones: listed with the others, its
 * size told by stat; and a directory is no file to write. */
static void large_file_and_directory(void) {
  mkdir("odd", 0755);
  fclose(fopen("odd/a.txt", "w"));
  FILE* large = fopen("odd/large.bin", "wb");
  /* 5 GiB is 5368709120, and the one byte written there makes the size 5368709121. */
  fseeko(large, 5LL << 30, SEEK_SET);
  fputc('Z', large);
  fclose(large);
  fclose(fopen("odd/z.txt", "w"));
  char* names[8];
  size_t count = 0;
  DIR* listing = opendir("odd");
  /* The count is tested before readdir, so no entry is fetched without room for it. Each name is
     copied because a later readdir may overwrite the entry. Names with a leading dot are left out,
     "." and ".." among them. */
  for (struct dirent* entry; count < 8 && (entry = readdir(listing)) != NULL;)
    if (entry->d_name[0] != '.')
      names[count++] = strdup(entry->d_name);
  closedir(listing);
  /* readdir promises no order, so the names are sorted to give the same text everywhere. */
  qsort(names, count, sizeof *names, compare_names);
  printf("listing:");
  for (size_t i = 0; i < count; ++i) {
    printf(" %s", names[i]);
    free(names[i]);
  }
  struct stat record = {0};
  int found = stat("odd/large.bin", &record);
  printf(", stat large: %s size %lld", outcome(found), (long long)record.st_size);
  /* Cleared so that an EISDIR left by an earlier call cannot pass for this one's. */
  errno = 0;
  FILE* directory = fopen("odd", "w");
  printf(", open folder to write: %s\n", directory == NULL && errno == EISDIR ? "EISDIR" : "?");
  remove("odd/a.txt");
  remove("odd/large.bin");
  remove("odd/z.txt");
  rmdir("odd");
}

/* getline and getdelim: lines that grow the buffer, a last line without
 * its end, the end of the file. */
static void reading_lines(void) {
  FILE* file = fopen("lines.txt", "w");
  /* %0300d pads the 7 to 300 digits, so getline should give 4, 301 and 9: two lines with their
     newlines and a last one without. */
  fprintf(file, "one\n%0300d\nlast:part", 7);
  fclose(file);
  file = fopen("lines.txt", "r");
  /* NULL with capacity 0 makes getline allocate the buffer. It may move the buffer as it grows, so
     the pair is passed on together to getdelim and freed once at the end. */
  char* line = NULL;
  size_t capacity = 0;
  printf("getline:");
  for (ssize_t length; (length = getline(&line, &capacity, file)) != -1;)
    printf(" %ld", (long)length);
  printf(", at the end: %d", feof(file) != 0);
  /* Also clears the end-of-file mark. Reading up to ':' then crosses the newlines: 4 + 301 + 5 for
     "last:" makes 310. */
  rewind(file);
  printf(", getdelim ':': %ld\n", (long)getdelim(&line, &capacity, ':', file));
  free(line);
  fclose(file);
  remove("lines.txt");
}

/* basename and dirname of <libgen.h>, each on a copy of the path. */
static void path_names(void) {
  static const char* const kPaths[] = {"/usr/lib/", "usr", "/", "a//b", "", "/a", "a/b/c"};
  printf("basename, dirname:");
  for (size_t i = 0; i < sizeof kPaths / sizeof *kPaths; ++i) {
    /* basename and dirname may change the path they are given, so each gets its own writable copy.
       A path added to the table must fit in 16 bytes with its ending zero. */
    char one[16], other[16];
    strcpy(one, kPaths[i]);
    strcpy(other, kPaths[i]);
    printf(" [%s] %s %s", kPaths[i], basename(one), dirname(other));
  }
  printf("\n");
}

/* fnmatch over a table of patterns, names and flags: 1 a match, 0 none. */
static void shell_patterns(void) {
  static const struct {
    const char* pattern;
    const char* name;
    int flags;
  } kCases[] = {
      {"*.c", "main.c", 0},
      {"*.c", "main.h", 0},
      {"a?c", "abc", 0},
      {"a?c", "ac", 0},
      {"[a-c]x", "bx", 0},
      {"[!a-c]x", "bx", 0},
      {"[^a-c]x", "dx", 0},
      {"[]]", "]", 0},
      {"[[:digit:]]*", "7up", 0},
      {"[[:alpha:]]", "7", 0},
      {"\\*", "*", 0},
      {"\\*", "x", 0},
      {"\\*", "\\x", FNM_NOESCAPE},
      {"*", "a/b", 0},
      {"*", "a/b", FNM_PATHNAME},
      {"a/*", "a/b", FNM_PATHNAME},
      {"a?b", "a/b", FNM_PATHNAME},
      {"a[/]b", "a/b", FNM_PATHNAME},
      {"*", ".hidden", FNM_PERIOD},
      {".*", ".hidden", FNM_PERIOD},
      {"a/*", "a/.b", FNM_PERIOD | FNM_PATHNAME},
      {"a/*", "a/.b", FNM_PERIOD},
      {"[", "[", 0},
      {"a*b*c", "aXbYbZc", 0},
      {"*b", "aaa", 0},
      {"", "", 0},
  };
  printf("fnmatch:");
  for (size_t i = 0; i < sizeof kCases / sizeof *kCases; ++i)
    printf(" %d", fnmatch(kCases[i].pattern, kCases[i].name, kCases[i].flags) == 0);
  printf("\n");
}

/* What only the layer answers so: a native system has more to offer. */
static void layer_limits(void) {
#ifdef TAVIX_STDC
  struct utimbuf times = {0, 0};
  int ends[2];
  printf("layer: utime given %s", outcome(utime("plain.txt", &times)));
  printf(", pipe %s", outcome(pipe(ends)));
  printf(", processors %ld\n", sysconf(_SC_NPROCESSORS_ONLN));
#endif
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: posix FOLDER [ARGUMENT...]\n");
    return 2;
  }
  show_arguments(argc, argv);
  written_data_is_visible();
  open_files_removed_and_renamed();
  environment();
  clocks_and_sleep();
  directories(argv[1]);
  descriptors();
  large_file_and_directory();
  reading_lines();
  path_names();
  shell_patterns();
  layer_limits();
  return 0;
}
