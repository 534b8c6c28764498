// The fault report on Linux: handlers for the fault signals that write the
// report to the standard error stream and then let the signal's default
// action end the process, so that the shell shows the usual status. They run
// on an alternate stack, so that a stack overflow can be reported too.
#ifndef TAVIX_TOOLS_FAULT_LINUX_FAULT_SIGNALS_H
#define TAVIX_TOOLS_FAULT_LINUX_FAULT_SIGNALS_H

#include <cstddef>
#include <cstdint>

namespace tavix::fault {

// Each thread's alternate stack: room for the report and the signal frame.
inline constexpr size_t kSignalStackSize = 65536;

struct LinuxReporter {
  const char* prefix;           // starts every line of the report
  uint64_t (*thread_handle)();  // the application's handle of the calling thread
};

// An application image that a loader mapped itself, which the dynamic
// linker does not know: where it lies and its file's bytes.
struct MappedImage {
  uint64_t start = 0;  // run-time address range
  uint64_t end = 0;
  uint64_t bias = 0;  // run-time address minus link-time address
  const uint8_t* file = nullptr;
  uint64_t file_size = 0;
  const char* name = "";
};

// Installs the report for each fault signal that has no handler yet (a
// sanitizer's or the embedding program's stays), and `stack` as the calling
// thread's alternate stack unless it has one. Does nothing under
// ThreadSanitizer, which keeps its own handlers out of sight.
void install_fault_signals(const LinuxReporter& reporter, void* stack);

// Puts back what install_fault_signals replaced (on the installing thread).
void remove_fault_signals();

// `stack` (kSignalStackSize bytes) as the calling thread's alternate stack
// unless it has one; for threads started after the installation.
void use_signal_stack(void* stack);

// Makes the report know `image` (null forgets it).
void set_mapped_image(const MappedImage* image);

}  // namespace tavix::fault

#endif
