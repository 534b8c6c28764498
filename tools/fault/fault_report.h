// The report of a fault: what happened and where, then the stack, at most
// 32 frames, each named by its function and its module. OS-free: the host
// says which module an address lies in, how to read memory and where lines
// go. Nothing is allocated and no lock is taken, so it may run in a signal
// handler or an exception handler of the faulting thread.
#ifndef TAVIX_TOOLS_FAULT_FAULT_REPORT_H
#define TAVIX_TOOLS_FAULT_FAULT_REPORT_H

#include <cstdint>

#include "elf_symbols.h"
#include "frame_step.h"
#include "unwind_tables.h"

namespace tavix::fault {

inline constexpr int kMaximumFrames = 32;
inline constexpr int kModuleNameSize = 64;

// A module that holds code: the application, the host library, a system
// library.
struct Module {
  char name[kModuleNameSize] = {};  // the file's base name
  uint64_t bias = 0;                // run-time address minus link-time address
  UnwindTables tables;              // DWARF rules of its frames
  FileBytes file;                   // its ELF file, for names; none for other formats
  // For a module whose frames follow other rules (a Windows library's):
  // steps from one of its frames to the caller. Null: `tables` are used.
  StepResult (*step)(Registers& registers, bool exact_pc) = nullptr;
  // For such a module: the name of the function at a run-time address,
  // written into `name` (kSymbolNameSize bytes); false when unknown.
  bool (*symbol)(uint64_t address, char* name, uint64_t* offset) = nullptr;
};

struct ReportEnvironment {
  // The module holding a run-time address; false for none.
  bool (*find_module)(uint64_t address, Module& module) = nullptr;
  MemoryRead read = nullptr;
  // Writes one whole line (it ends in a newline).
  void (*write_line)(const char* text, uint64_t length) = nullptr;
};

struct FaultDescription {
  const char* prefix = "";   // starts every line, e.g. "TAVIX Linux: "
  const char* what = "";     // "invalid access", "stack overflow", ...
  bool has_address = false;  // the data address the fault concerned
  uint64_t address = 0;
  uint64_t thread = 0;  // the application's handle of the faulting thread; 0 unknown
  Registers registers;  // at the faulting instruction
};

void write_fault_report(const FaultDescription& fault, const ReportEnvironment& environment);

}  // namespace tavix::fault

#endif
