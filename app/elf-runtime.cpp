// start: the table checks, the exit target and the order of a run: unwind
// tables, constructors, tavix_cpp_main, destructors. Also the fatal exits.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "runtime.h"
#include "trap_tags.h"

extern "C" {
// Bounds that the application's link layout provides.
extern void (*const __tavix_init_start[])(void) __attribute__((visibility("hidden")));
extern void (*const __tavix_init_end[])(void) __attribute__((visibility("hidden")));
extern const char __tavix_eh_frame[] __attribute__((visibility("hidden")));

// The compiler's unwinder and support library. The tables are registered
// with storage of our own: __register_frame takes it from malloc unchecked,
// so a failing heap would crash the start.
void __register_frame_info(const void* begin, void* object);
void* __deregister_frame_info(const void* begin);
void __cxa_finalize(void* dso);
int __cxa_atexit(void (*function)(void*), void* argument, void* dso);

// This module's handle for destructor registration (normally from crtbegin).
__attribute__((visibility("hidden"))) void* __dso_handle = &__dso_handle;

// Weak: stdio is flushed at the end of a run only when the application uses
// it, and then newlib's fflush is linked in.
int fflush(FILE* stream) __attribute__((weak));
}

namespace tavix::app {

const tavix_api* Api = nullptr;
jmp_buf ExitTarget;
void (*ProcessExit)(int status) __attribute__((noreturn)) = nullptr;
static_assert(sizeof(ExitTarget) == 64, "newlib's x86_64 jump buffer");

namespace {

constexpr char kHeapUnavailable[] = "C++ runtime: heap service unavailable\n";
constexpr uint64_t kMinimumSize = 1488;
constexpr uint64_t kMinimumLevel = 16;

// The exit target may be used only on the thread that armed it and only while
// start runs; elsewhere its stack frame is gone or belongs to another thread.
bool ExitArmed = false;
// The unwinder's record of the registered tables (its size as crtbegin has it).
void* FrameObject[8];
tavix_handle ArmedThread = 0;
// What start returns after a jump to the exit target.
int ExitStatus = 1;

tavix_handle current_thread() {
  return Api->thread_self != nullptr ? Api->thread_self() : 0;
}

// Where the exit target cannot be used, the run cannot return. A Linux
// process start leaves the system's ending; elsewhere there is no call for
// it, and a tagged trap asks the host's fault reporter to end the process
// with the status (without one, the illegal instruction still ends it).
[[noreturn]] void end_process(int status) {
  if (ProcessExit != nullptr)
    ProcessExit(status);
  asm volatile("ud2\n\t.ascii \"TVX\"\n\t.byte %c0" : : "i"(TAVIX_TRAP_EXIT), "D"(status));
  __builtin_unreachable();
}

// `size` is read on its own: a table that says it is short may end there,
// and text_write is read only when the table reaches it.
bool table_accepted(const tavix_api* table) {
  uint64_t size = *reinterpret_cast<const volatile uint64_t*>(&table->size);
  bool has_text_write = size >= offsetof(tavix_api, text_write) + sizeof table->text_write &&
                        table->text_write != nullptr;
  if (size < kMinimumSize || table->api_level < kMinimumLevel) {
    if (has_text_write)
      table->text_write(kHeapUnavailable);
    return false;
  }
  if (!has_text_write)
    return false;
  if (table->heap_alloc == nullptr || table->heap_calloc == nullptr ||
      table->heap_realloc == nullptr || table->heap_free == nullptr) {
    table->text_write(kHeapUnavailable);
    return false;
  }
  return true;
}

void run_constructors() {
  for (auto* constructor = __tavix_init_start; constructor != __tavix_init_end; ++constructor)
    (*constructor)();
}

int run_application() {
  __register_frame_info(__tavix_eh_frame, FrameObject);
  run_constructors();
  int result = tavix_cpp_main(Api);
  __cxa_finalize(__dso_handle);
  if (fflush != nullptr)
    fflush(nullptr);
  __deregister_frame_info(__tavix_eh_frame);
  return result;
}

}  // namespace

int start(const tavix_api* table) {
  Api = table;
  if (table == nullptr || !table_accepted(table))
    return 1;
  if (setjmp(ExitTarget) != 0) {
    ExitArmed = false;
    return ExitStatus;
  }
  ArmedThread = current_thread();
  ExitArmed = true;
  int result = run_application();
  ExitArmed = false;
  return result;
}

void fail(const char* message) {
  // Outside a run the table may be gone: end quietly.
  if (!ExitArmed)
    end_process(1);
  Api->text_write(message);
  end_run(1);
}

void write_message(const char* message) {
  if (ExitArmed)
    Api->text_write(message);
}

void end_run(int status) {
  if (!ExitArmed || current_thread() != ArmedThread)
    end_process(status);
  ExitStatus = status;
  longjmp(ExitTarget, 1);
}

}  // namespace tavix::app

extern "C" {

void abort(void) {
  tavix::app::fail("C++ runtime: abort\n");
}

// Weak: the standard C layer ends the run with the status instead.
__attribute__((weak)) void _exit(int) {
  tavix::app::fail("C++ runtime: unexpected exit\n");
}

// newlib files exit functions under no module, and start finalizes only this
// one: register them here like the destructors, in the same order.
int atexit(void (*function)(void)) {
  return __cxa_atexit(reinterpret_cast<void (*)(void*)>(function), nullptr, __dso_handle);
}

}  // extern "C"
