// Crashes the way its argument names, inside a function named crash_CASE
// that its caller caller_CASE calls, on the main thread or, with a "worker_"
// prefix, on a worker that the main thread joins. Cases: null_write,
// null_call, illegal, divide, recursion.
#include <stdlib.h>
#include <string.h>

#include <tavix/application.h>

// Keeps the compiler from proving the faults away or folding the frames
// (clang makes no clones and knows no attribute against them).
#if defined(__clang__)
#define FRAME extern "C" __attribute__((noinline))
#else
#define FRAME extern "C" __attribute__((noinline, noclone))
#endif

namespace {

volatile int Zero = 0;
int* volatile Nowhere = reinterpret_cast<int*>(16);
void (*volatile NoFunction)() = nullptr;

}  // namespace

FRAME void crash_null_write() {
  *Nowhere = 1;
}
FRAME void crash_null_call() {
  NoFunction();
  Zero = 0;  // not a tail call: this frame stays on the stack
}
FRAME void crash_illegal() {
  __builtin_trap();
}
FRAME int crash_divide() {
  return 7 / Zero;
}
FRAME int crash_recursion(int depth) {
  // Used after the call, so that the call cannot become a loop.
  volatile int frame[64];
  if (Zero != 0)
    return 0;
  frame[0] = crash_recursion(depth + 1);
  return frame[0] + depth;
}

FRAME void caller_null_write() {
  crash_null_write();
  Zero = 0;
}
FRAME void caller_null_call() {
  crash_null_call();
  Zero = 0;
}
FRAME void caller_illegal() {
  crash_illegal();
}
FRAME void caller_divide() {
  Zero = crash_divide();
}
FRAME void caller_recursion() {
  Zero = crash_recursion(0);
}

namespace {

struct Case {
  const char* name;
  void (*run)();
};

constexpr Case kCases[] = {
    {"null_write", caller_null_write}, {"null_call", caller_null_call}, {"illegal", caller_illegal},
    {"divide", caller_divide},         {"recursion", caller_recursion},
};

const Case* find_case(const char* name) {
  for (const Case& entry : kCases) {
    if (strcmp(entry.name, name) == 0)
      return &entry;
  }
  return nullptr;
}

TAVIX_CALL uint64_t run_on_worker(void* entry) {
  static_cast<const Case*>(entry)->run();
  return 0;
}

}  // namespace

extern "C" int32_t tavix_cpp_main(const tavix_api* api) {
  const char* name = api->arguments;
  bool worker = strncmp(name, "worker_", 7) == 0;
  const Case* entry = find_case(worker ? name + 7 : name);
  if (entry == nullptr) {
    api->text_write("unknown case\n");
    return 2;
  }
  if (!worker) {
    entry->run();
    return 0;
  }
  uint64_t result = 0;
  api->thread_join(api->thread_create(run_on_worker, const_cast<Case*>(entry), 0), &result);
  return 0;
}
