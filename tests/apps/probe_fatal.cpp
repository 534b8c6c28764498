// Ends its run the way its argument names: abort, _exit, exit, uncaught,
// free, atexit (a normal return with an exit function registered),
// worker_abort (abort on a worker thread), worker_exit (exit(7) on a worker
// thread) or none.
// A static destructor shows whether destructors ran.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <initializer_list>
#include <stdexcept>

#include <tavix/application.h>

namespace {

const tavix_api* Table = nullptr;

struct Witness {
  ~Witness() { Table->text_write("destructor ran\n"); }
} Witnessed;

void report_exit_function() {
  Table->text_write("exit function ran\n");
}

TAVIX_CALL uint64_t abort_on_worker(void*) {
  abort();
}

TAVIX_CALL uint64_t exit_on_worker(void*) {
  exit(7);
}

}  // namespace

extern "C" int32_t tavix_cpp_main(const tavix_api* api) {
  Table = api;
  const char* mode = api->arguments;
  if (strcmp(mode, "abort") == 0)
    abort();
  if (strcmp(mode, "_exit") == 0)
    _exit(7);
  // exit runs the registered functions, then ends in _exit.
  if (strcmp(mode, "exit") == 0)
    exit(7);
  if (strcmp(mode, "uncaught") == 0)
    throw std::runtime_error("nobody catches this");
  if (strcmp(mode, "free") == 0) {
    // volatile: the compiler may drop a malloc that is freed unused.
    void* volatile block = malloc(8);
    free(block);
  }
  if (strcmp(mode, "atexit") == 0)
    atexit(report_exit_function);
  struct WorkerMode {
    const char* name;
    tavix_thread_entry entry;
  };
  for (const WorkerMode& worker :
       {WorkerMode{"worker_abort", abort_on_worker}, WorkerMode{"worker_exit", exit_on_worker}}) {
    uint64_t result = 0;
    if (strcmp(mode, worker.name) == 0)
      api->thread_join(api->thread_create(worker.entry, nullptr, 0), &result);
  }
  api->text_write("main returned\n");
  return 0;
}
