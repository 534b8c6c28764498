// From a Linux process start to a run under the host, and the entries a host
// or an outside loader calls.
#include <stdint.h>

#include <tavix/tavix_linux.h>

#include "argument_line.h"
#include "process_start.h"
#include "runtime.h"

extern "C" {

// The GNU form, which clang makes part of the type, as ProcessExit's is.
__attribute__((noreturn)) void linux_exit_process(int status);

// Weak so that an application's own definition takes its place; in
// initialised data even at 0, so that the file holds its bytes.
__attribute__((weak, section(".data.tavix_app_required_services")))
uint64_t tavix_app_required_services = 0;

// What the descriptor declares of the table, kept as data so that tools can
// read it from the file (tavix info).
__attribute__((section(".data.tavix_app_interface"))) uint64_t tavix_app_api_level =
    TAVIX_STARTUP_API_LEVEL;
__attribute__((section(".data.tavix_app_interface"))) uint64_t tavix_app_api_bytes =
    TAVIX_STARTUP_API_BYTES;

const tavix_process_start* tavix_process_start_record = nullptr;

TAVIX_CALL int32_t linux_application(const tavix_api* table) {
  return tavix::app::start(table);
}

__attribute__((visibility("default"))) TAVIX_CALL int32_t tavix_elf_entry(const tavix_api* table) {
  return tavix::app::start(table);
}

// Called by _start with the initial stack: argument count, then pointers.
int linux_main(const uint64_t* stack) {
  // The Linux process layout: the count, the argument pointers and a null,
  // then the environment's pointers and a null.
  char** arguments = reinterpret_cast<char**>(const_cast<uint64_t*>(stack + 1));
  const tavix_process_start process{static_cast<int>(stack[0]), arguments,
                                    arguments + stack[0] + 1};
  tavix_process_start_record = &process;
  char line[tavix::app::kArgumentLineSize];
  tavix::app::join_arguments(line, stack[0], arguments);
  tavix_linux_set_arguments(line);
  tavix::app::ProcessExit = linux_exit_process;

  tavix_descriptor descriptor =
      tavix_startup_descriptor(tavix_app_required_services | SERVICES_STARTUP);
  descriptor.api_level = tavix_app_api_level;
  descriptor.api_bytes = tavix_app_api_bytes;
  return TavixRun(linux_application, &descriptor);
}

}  // extern "C"
