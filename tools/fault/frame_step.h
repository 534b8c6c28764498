// One step of a stack walk with DWARF call-frame rules: from a frame's
// registers to its caller's. Memory is read only through the caller's
// function, which may refuse an address.
#ifndef TAVIX_TOOLS_FAULT_FRAME_STEP_H
#define TAVIX_TOOLS_FAULT_FRAME_STEP_H

#include <cstdint>

#include "unwind_tables.h"

namespace tavix::fault {

// x86_64's DWARF register numbers: rax, rdx, rcx, rbx, rsi, rdi, rbp, rsp,
// r8 to r15, and 16 for the return address (the caller's rip).
inline constexpr int kRegisterCount = 17;
inline constexpr int kRegisterRdi = 5;
inline constexpr int kRegisterRbp = 6;
inline constexpr int kRegisterRsp = 7;
inline constexpr int kRegisterPc = 16;

struct Registers {
  uint64_t value[kRegisterCount] = {};
  uint32_t known = 0;  // bit n: value[n] is the frame's

  uint64_t pc() const { return value[kRegisterPc]; }
  bool has(int index) const { return (known >> index & 1) != 0; }
  void set(int index, uint64_t v) {
    value[index] = v;
    known |= 1u << index;
  }
};

// Reads the 8 bytes at address; false when the address is not to be read.
using MemoryRead = bool (*)(uint64_t address, uint64_t* value);

enum class StepResult {
  caller,     // `registers` now hold the caller's frame
  outermost,  // the frame says it has no caller (a thread's or process's start)
  no_rules,   // nothing describes this frame, or its rules cannot be followed
};

// `exact_pc`: the pc is where the frame stopped (the faulting instruction);
// otherwise it is a return address, looked up one byte earlier, since a
// call may be a function's last instruction.
StepResult step_frame(const FrameEntry& entry, Registers& registers, bool exact_pc,
                      MemoryRead read);

// Both steps: the module's entry for the frame (through `entries`, which
// remembers the last one), then its rules.
StepResult step_with_tables(const UnwindTables& tables, Registers& registers, bool exact_pc,
                            MemoryRead read, FrameEntryCache& entries);

}  // namespace tavix::fault

#endif
