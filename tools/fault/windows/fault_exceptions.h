// The fault report on Windows: a first-chance exception handler that writes
// the report to the standard error stream (or output, for a program
// without one) and to the debugger output, then ends the process with the
// exception code. It runs before the system walks the stack for handlers,
// which the application's frames (Linux-built, without Windows unwind
// data) would only confuse, and it never waits for a debugger.
#ifndef TAVIX_TOOLS_FAULT_WINDOWS_FAULT_EXCEPTIONS_H
#define TAVIX_TOOLS_FAULT_WINDOWS_FAULT_EXCEPTIONS_H

#include <cstdint>

namespace tavix::fault {

// The application image the carrier mapped: where it lies and its file.
struct CarriedImage {
  uint64_t start = 0;  // run-time address range
  uint64_t end = 0;
  uint64_t bias = 0;              // run-time address minus link-time address
  const uint8_t* file = nullptr;  // alive for the rest of the process
  uint64_t file_size = 0;
  const char* name = "";
};

// The application's handle of the running thread, 0 when unknown.
using ThreadHandleFunction = uint64_t (*)();

// Installs the handler for the rest of the process.
void install_fault_exceptions(const CarriedImage& image, ThreadHandleFunction thread_handle);

}  // namespace tavix::fault

#endif
