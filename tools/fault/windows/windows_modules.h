// The modules of a Windows process as the fault report sees them: the
// carried application, walked with its own DWARF tables, and the system's
// modules, walked with the system's unwind data.
#ifndef TAVIX_TOOLS_FAULT_WINDOWS_WINDOWS_MODULES_H
#define TAVIX_TOOLS_FAULT_WINDOWS_WINDOWS_MODULES_H

#include <cstdint>

#include "fault_exceptions.h"
#include "fault_report.h"

namespace tavix::fault {

void remember_carried_image(const CarriedImage& image);

bool find_windows_module(uint64_t address, Module& module);

// Reads 8 bytes of the running thread's (fiber's) stack, or of the
// application image; refuses any other address.
bool read_stack_or_image(uint64_t address, uint64_t* value);

}  // namespace tavix::fault

#endif
