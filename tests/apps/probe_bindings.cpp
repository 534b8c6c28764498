// Exercises the standard library bindings; the argument names the case.
// Self-checking cases print "ok" or what went wrong; the others print what
// the bindings returned, for the test to compare.
#include <errno.h>
#include <fcntl.h>
#include <reent.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <tavix/application.h>

namespace {

// Runs one case per launch, chosen by the argument line. The entry point stores the host's table,
// and run_case dispatches on the text. Self-checking cases go through expect, which records a
// message in Failure; that message replaces the final "ok" and turns the exit code into 1. The
// remaining cases return early after printing what they saw, mostly through report. Table has to
// be set before any case runs, because output goes through it.
const tavix_api* Table = nullptr;
const char* Failure = nullptr;

// Keeps the first failure only and does not stop the case, so later checks still run. The pointer
// is stored, not the text, so what must outlive the call; callers pass literals.
void expect(bool condition, const char* what) {
  if (!condition && Failure == nullptr)
    Failure = what;
}

// Formats into a local buffer and hands it to text_write, so the report does not depend on the
// write binding under test. Text beyond 95 characters is cut off. An errno argument is copied
// before snprintf can change it.
template <typename... Values>
void report(const char* format, Values... values) {
  char line[96];
  snprintf(line, sizeof line, format, values...);
  Table->text_write(line);
}

void check_heap() {
  void* first = malloc(0);
  // Stricter than ISO C, which lets malloc(0) return null: here each call must give its own block
  // that free accepts.
  void* second = malloc(0);
  expect(first != nullptr && second != nullptr, "malloc(0) returned null");
  expect(first != second, "malloc(0) returned the same block twice");
  free(first);
  free(second);
  free(nullptr);
  char* grown = static_cast<char*>(realloc(nullptr, 4));
  expect(grown != nullptr, "realloc(null, 4) failed");
  strcpy(grown, "abc");
  grown = static_cast<char*>(realloc(grown, 4096));
  expect(grown != nullptr && strcmp(grown, "abc") == 0, "realloc lost the contents");
  free(grown);
  int* zeroed = static_cast<int*>(calloc(8, sizeof(int)));
  expect(zeroed != nullptr && zeroed[0] == 0 && zeroed[7] == 0, "calloc not zeroed");
  free(zeroed);
}

// Alignments past the heap's own: aligned, whole, kept by realloc and given
// back by free; many at once (the table grows and shrinks), freed out of
// order; C++'s aligned new on the same path.
void check_aligned() {
  struct alignas(64) Line {
    char bytes[64];
  };
  static const size_t kAlignments[] = {32, 64, 4096, 1 << 20};
  for (size_t alignment : kAlignments) {
    void* block = nullptr;
    expect(posix_memalign(&block, alignment, 100) == 0, "posix_memalign failed");
    expect(reinterpret_cast<uintptr_t>(block) % alignment == 0, "posix_memalign misaligned");
    memset(block, 'a', 100);
    // Growing from 100 to 5000 bytes must carry over the old contents; offsets 0 and 99 are the
    // first and last of them. The new block's alignment is not checked.
    char* moved = static_cast<char*>(realloc(block, 5000));
    expect(moved != nullptr && moved[0] == 'a' && moved[99] == 'a', "realloc lost the contents");
    free(moved);
    void* other = aligned_alloc(alignment, alignment);
    expect(other != nullptr && reinterpret_cast<uintptr_t>(other) % alignment == 0,
           "aligned_alloc misaligned");
    free(other);
  }
  void* many[300];
  for (void*& block : many)
    block = aligned_alloc(64, 48);
  for (size_t i = 0; i < 300; i += 2)
    free(many[i]);
  // The 150 blocks at odd indices are still live after the even ones went, and realloc must still
  // recognize each of them.
  for (size_t i = 1; i < 300; i += 2) {
    void* moved = realloc(many[i], 8);
    expect(moved != nullptr, "realloc of an aligned block after others went");
    free(moved);
  }
  void* block = nullptr;
  // 48 is a multiple of the pointer size but not a power of two. posix_memalign reports errors
  // through its return value, so errno is not consulted here.
  expect(posix_memalign(&block, 48, 8) == EINVAL, "alignment 48 accepted");
  // With a 64-bit size_t, SIZE_MAX - 8 plus 64 of padding would wrap round to 55, so an unchecked
  // sum would turn this request into a tiny one.
  expect(posix_memalign(&block, 64, SIZE_MAX - 8) == ENOMEM, "a size past the address space");
  Line* line = new Line();
  expect(reinterpret_cast<uintptr_t>(line) % 64 == 0, "aligned new misaligned");
  delete line;
}

// With every heap slot failing: ENOMEM only where a block was really wanted.
void check_exhausted_heap() {
  struct Case {
    const char* name;
    void* (*call)();
    int expected_errno;
  };
  // A zero-sized calloc or realloc may return null without an error, so errno stays 0. malloc(0)
  // still wants a real block, as check_heap requires, and so reports ENOMEM.
  static const Case cases[] = {
      {"malloc(8)", [] { return malloc(8); }, ENOMEM},
      {"malloc(0)", [] { return malloc(0); }, ENOMEM},
      {"calloc(4, 4)", [] { return calloc(4, 4); }, ENOMEM},
      {"calloc(0, 16)", [] { return calloc(0, 16); }, 0},
      {"calloc(16, 0)", [] { return calloc(16, 0); }, 0},
      {"realloc(null, 8)", [] { return realloc(nullptr, 8); }, ENOMEM},
      {"realloc(null, 0)", [] { return realloc(nullptr, 0); }, 0},
  };
  for (const Case& c : cases) {
    // Successful calls need not reset errno, so a value left by the previous row would spoil the
    // rows that expect 0.
    errno = 0;
    expect(c.call() == nullptr, c.name);
    expect(errno == c.expected_errno, c.name);
  }
  // The reentrant forms report in the context they are given, so the checks read its _errno rather
  // than errno. It is cleared after each expected ENOMEM that precedes a check for 0.
  struct _reent context = {};
  expect(_malloc_r(&context, 8) == nullptr && context._errno == ENOMEM, "_malloc_r");
  context._errno = 0;
  expect(_calloc_r(&context, 0, 16) == nullptr && context._errno == 0, "_calloc_r(0, 16)");
  expect(_calloc_r(&context, 2, 16) == nullptr && context._errno == ENOMEM, "_calloc_r(2, 16)");
  context._errno = 0;
  expect(_realloc_r(&context, nullptr, 0) == nullptr && context._errno == 0, "_realloc_r(0)");
  expect(_realloc_r(&context, nullptr, 9) == nullptr && context._errno == ENOMEM, "_realloc_r");
}

void check_descriptors() {
  struct Case {
    const char* name;
    long (*call)();
    long expected_result;
    int expected_errno;
  };
  // Each call is widened to long so that one function pointer type fits them all. isatty signals
  // failure with 0, unlike its neighbours' -1.
  static const Case cases[] = {
      {"write(0)", [] { return long{write(0, "x", 1)}; }, -1, EBADF},
      {"write(3)", [] { return long{write(3, "x", 1)}; }, -1, EBADF},
      {"write(1, 0 bytes)", [] { return long{write(1, "x", 0)}; }, 0, 0},
      {"read",
       [] {
         char byte;
         return long{read(0, &byte, 1)};
       },
       -1, ENOSYS},
      {"close", [] { return long{close(1)}; }, -1, EBADF},
      {"fstat",
       [] {
         struct stat record;
         return long{fstat(1, &record)};
       },
       -1, ENOSYS},
      {"isatty", [] { return long{isatty(1)}; }, 0, ENOSYS},
      {"lseek", [] { return long{lseek(1, 0, SEEK_SET)}; }, -1, ENOSYS},
      {"open", [] { return long{open("file", O_RDONLY, 0)}; }, -1, ENOSYS},
  };
  for (const Case& c : cases) {
    errno = 0;
    expect(c.call() == c.expected_result, c.name);
    expect(errno == c.expected_errno, c.name);
  }
}

// 200 bytes with a zero byte at `position`.
void write_with_zero_at(size_t position) {
  // Not a terminated string: write gets the length explicitly. position must be below 200.
  char text[200];
  memset(text, 'y', sizeof text);
  text[position] = '\0';
  errno = 0;
  long result = write(1, text, sizeof text);
  // The 200 bytes carry no line end, so the leading newline puts the report on its own line.
  report("\nwrite returned %ld, errno %d\n", result, errno);
}

void write_300() {
  char text[300];
  memset(text, 'x', sizeof text);
  text[299] = '\n';
  long result = write(1, text, sizeof text);
  report("write returned %ld\n", result);
}

void time_of_day() {
  struct timeval now = {};
  errno = 0;
  int result = gettimeofday(&now, nullptr);
  if (result != 0) {
    report("gettimeofday returned %d, errno %d\n", result, errno);
    return;
  }
  report("%ld s %ld us\n", static_cast<long>(now.tv_sec), static_cast<long>(now.tv_usec));
}

// The whole argument line must equal a case name; an empty or longer one is an unknown case.
// Branches that return skip the closing "ok" and leave Failure null, so they exit with 0 whatever
// the bindings returned.
void run_case(const char* name) {
  if (strcmp(name, "heap") == 0)
    check_heap();
  else if (strcmp(name, "aligned") == 0)
    check_aligned();
  else if (strcmp(name, "exhausted") == 0)
    check_exhausted_heap();
  else if (strcmp(name, "descriptors") == 0)
    check_descriptors();
  else if (strcmp(name, "write300") == 0)
    return write_300();
  else if (strcmp(name, "zero150") == 0)
    return write_with_zero_at(150);
  else if (strcmp(name, "zero10") == 0)
    return write_with_zero_at(10);
  else if (strcmp(name, "time") == 0)
    return time_of_day();
  else if (strcmp(name, "printf") == 0)
    return (void)printf("printed %d through stdio\n", 42);
  else
    Failure = "unknown case";
  Table->text_write(Failure != nullptr ? Failure : "ok");
  Table->text_write("\n");
}

}  // namespace

extern "C" int32_t tavix_cpp_main(const tavix_api* api) {
  Table = api;
  run_case(api->arguments);
  return Failure != nullptr ? 1 : 0;
}
