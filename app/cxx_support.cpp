// What GCC's C++ runtime expects from glibc, supplied for newlib.
#include <stdlib.h>

extern "C" {

// Application threads take turns but are real threads: keep libstdc++'s
// reference counts atomic.
char __libc_single_threaded = 0;

// No message catalogues: every text is its own translation.
char* gettext(const char* message) {
  return const_cast<char*>(message);
}

// The application has no loader-visible unwind data; -1 makes the unwinder
// search the tables that start registered.
int _dl_find_object(void*, void*) {
  return -1;
}

}  // extern "C"

// An uncaught exception ends the run through abort without extra output.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
  abort();
}
}  // namespace __gnu_cxx
