// Ends its run with exit(3) from where its argument says: main, nested (two
// calls down), atexit (from an exit function), or returns 4 from main. Each
// way must run the exit functions and static destructors once, in reverse
// order of registration.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

struct Announcer {
  const char* name;
  ~Announcer() { printf("destructor %s\n", name); }
};

Announcer First{"first"};
const char* Mode = "";

void first_exit_function() {
  printf("exit function first\n");
}

void second_exit_function() {
  printf("exit function second\n");
  if (strcmp(Mode, "atexit") == 0)
    exit(3);
}

void nested_deeper() {
  exit(3);
}

void nested() {
  nested_deeper();
  printf("not reached\n");
}

}  // namespace

int main(int argc, char** argv) {
  Mode = argc > 1 ? argv[1] : "";
  atexit(first_exit_function);
  static Announcer second{"second"};
  atexit(second_exit_function);
  printf("main %s\n", Mode);
  if (strcmp(Mode, "main") == 0)
    exit(3);
  if (strcmp(Mode, "nested") == 0)
    nested();
  return 4;
}
