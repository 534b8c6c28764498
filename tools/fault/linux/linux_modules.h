// The modules of a Linux process as the fault report sees them: what the
// dynamic linker knows (found without its lock), and an image a loader
// mapped itself. Files are opened and read only when a report asks.
#ifndef TAVIX_TOOLS_FAULT_LINUX_LINUX_MODULES_H
#define TAVIX_TOOLS_FAULT_LINUX_LINUX_MODULES_H

#include <cstdint>

#include "fault_report.h"
#include "fault_signals.h"

namespace tavix::fault {

bool find_linux_module(uint64_t address, Module& module);

// Reads 8 bytes of the process's memory (no check: a fault while reporting
// ends the process).
bool read_process_memory(uint64_t address, uint64_t* value);

void remember_mapped_image(const MappedImage* image);

}  // namespace tavix::fault

#endif
