// What GCC's C++ runtime expects from glibc, supplied for newlib, and the
// end of an uncaught exception.
#include <stdio.h>
#include <stdlib.h>

#include <cxxabi.h>
#include <exception>
#include <typeinfo>

#include "runtime.h"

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

namespace {

// The exception globals as the Itanium C++ ABI lays them out (this
// runtime's own record, see cxx_threads.cpp): the exception being handled
// first.
struct ExceptionGlobals {
  const char* caught_header;
  unsigned int uncaught_count;
};
// The ABI's exception header ends with the unwinder's record, and the
// thrown object follows it: 112 bytes on x86_64.
constexpr size_t kExceptionHeaderSize = 112;

// What the exception being handled says of itself, when it is a standard
// one. Read without rethrowing it: a catch would link the whole exception
// machinery, with its 71 KB emergency pool, into every program, also those
// that never throw.
const char* exception_text(const std::type_info* type) {
  const auto* globals = reinterpret_cast<const ExceptionGlobals*>(abi::__cxa_get_globals());
  if (globals->caught_header == nullptr)
    return nullptr;
  void* object = const_cast<char*>(globals->caught_header) + kExceptionHeaderSize;
  if (!typeid(std::exception).__do_catch(type, &object, 1))
    return nullptr;
  return static_cast<const std::exception*>(object)->what();
}

}  // namespace

// An uncaught exception names its type and what() in one line, then ends
// the run through abort, as the support library's own termination does.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
  if (const std::type_info* type = abi::__cxa_current_exception_type()) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    const char* name = status == 0 && readable != nullptr ? readable : type->name();
    const char* text = exception_text(type);
    static char message[1024];
    snprintf(message, sizeof message, "C++ runtime: uncaught exception of type %s%s%s\n", name,
             text != nullptr ? ": " : "", text != nullptr ? text : "");
    tavix::app::write_message(message);
  }
  abort();
}
}  // namespace __gnu_cxx
