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

// The exception pool and the unwinder lock these around short sections that
// never call the host, so no other thread can take a turn inside them.
int pthread_mutex_lock(void*) {
  return 0;
}
int pthread_mutex_unlock(void*) {
  return 0;
}

// The application has no loader-visible unwind data; -1 makes the unwinder
// search the tables that start registered.
int _dl_find_object(void*, void*) {
  return -1;
}

// The exception globals without thread-local storage (the executable has no
// TLS segment). One record for the application.
struct exception_globals {
  void* caught_exceptions;
  unsigned int uncaught_exceptions;
};

exception_globals* __cxa_get_globals_fast() {
  static exception_globals globals;
  return &globals;
}

exception_globals* __cxa_get_globals() {
  return __cxa_get_globals_fast();
}

}  // extern "C"

// An uncaught exception ends the run through abort without extra output.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
  abort();
}
}  // namespace __gnu_cxx
