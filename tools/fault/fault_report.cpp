#include "fault_report.h"

#include <cstddef>

#include "line_buffer.h"

// The compiler runtime's demangler in the form that allocates nothing: it
// hands the readable name to the callback in pieces.
extern "C" int __gcclibcxx_demangle_callback(const char* mangled,
                                             void (*callback)(const char*, size_t, void*),
                                             void* opaque);

namespace tavix::fault {
namespace {

// Frames walked, printed or folded: a recursion that filled the stack is
// walked to its bottom.
constexpr uint64_t kWalkLimit = uint64_t{1} << 20;

void append_piece(const char* piece, size_t length, void* line) {
  static_cast<LineBuffer*>(line)->text(piece, length);
}

void append_function(LineBuffer& line, const char* name) {
  LineBuffer readable;
  if (name[0] == '_' && name[1] == 'Z' &&
      __gcclibcxx_demangle_callback(name, append_piece, &readable) == 0)
    line.text(readable.data(), readable.size());
  else
    line.text(name);
}

// A caller's frame is named by the call, one byte before the return
// address: after a call that does not return, the next function begins.
void append_frame_name(LineBuffer& line, uint64_t pc, bool exact_pc, const Module* module) {
  if (module == nullptr) {
    line.text("?? (no known module)");
    return;
  }
  uint64_t at = exact_pc ? pc : pc - 1;
  SymbolMatch match;
  uint64_t link_address = at - module->bias;
  bool named = module->symbol != nullptr ? module->symbol(at, match.name, &match.offset)
                                         : find_symbol(module->file, link_address, match);
  if (named) {
    append_function(line, match.name);
    line.text("+").hex(match.offset + (pc - at));
  } else {
    line.text("??");
  }
  uint64_t offset =
      module->file.available() ? file_offset(module->file, link_address) : link_address;
  line.text(" (").text(module->name).text("+").hex(offset + (pc - at)).text(")");
}

void write_line(const ReportEnvironment& environment, LineBuffer& line) {
  line.end_line();
  environment.write_line(line.data(), line.size());
}

void write_heading(const FaultDescription& fault, const ReportEnvironment& environment) {
  LineBuffer line;
  line.text(fault.prefix).text("fault: ").text(fault.what);
  if (fault.has_address)
    line.text(" at address ").hex(fault.address);
  if (fault.thread != 0)
    line.text(" in thread ").decimal(fault.thread);
  write_line(environment, line);
}

void write_frame(const FaultDescription& fault, const ReportEnvironment& environment,
                 uint64_t index, const Registers& registers, bool exact_pc, const Module* module) {
  LineBuffer line;
  line.text(fault.prefix).text("  #").decimal(index);
  line.text(index < 10 ? "  " : " ").hex(registers.pc(), 16).text(" ");
  append_frame_name(line, registers.pc(), exact_pc, module);
  write_line(environment, line);
}

void write_note(const FaultDescription& fault, const ReportEnvironment& environment,
                const char* note) {
  LineBuffer line;
  line.text(fault.prefix).text("  ").text(note);
  write_line(environment, line);
}

StepResult step(const Module& module, Registers& registers, bool exact_pc,
                const ReportEnvironment& environment, FrameEntryCache& entries) {
  if (module.step != nullptr)
    return module.step(registers, exact_pc);
  return step_with_tables(module.tables, registers, exact_pc, environment.read, entries);
}

// A jump or call to an address outside every module (a null function
// pointer): the caller's return address is still on top of the stack.
bool enter_caller_of_bad_call(Registers& registers, const ReportEnvironment& environment) {
  uint64_t sp = registers.value[kRegisterRsp];
  uint64_t return_address = 0;
  Module module;
  if (!environment.read(sp, &return_address) || !environment.find_module(return_address, module))
    return false;
  registers.set(kRegisterPc, return_address);
  registers.set(kRegisterRsp, sp + 8);
  return true;
}

// Prints frames, folding a frame that repeats the one before it (a
// recursion) into one line that counts the repeats.
class FramePrinter {
 public:
  FramePrinter(const FaultDescription& fault, const ReportEnvironment& environment)
      : fault_(fault), environment_(environment) {}

  // False once the frame limit is reached.
  bool frame(uint64_t index, const Registers& registers, bool exact_pc, const Module* module) {
    if (index > 0 && registers.pc() == last_pc_) {
      ++repeats_;
      return true;
    }
    flush_repeats();
    if (printed_ == kMaximumFrames) {
      write_note(fault_, environment_, "(more frames not shown)");
      return false;
    }
    write_frame(fault_, environment_, index, registers, exact_pc, module);
    ++printed_;
    last_pc_ = registers.pc();
    return true;
  }

  void flush_repeats() {
    if (repeats_ == 0)
      return;
    LineBuffer line;
    line.text(fault_.prefix)
        .text("  (the frame above repeats ")
        .decimal(repeats_)
        .text(" more times)");
    write_line(environment_, line);
    repeats_ = 0;
  }

 private:
  const FaultDescription& fault_;
  const ReportEnvironment& environment_;
  int printed_ = 0;
  uint64_t last_pc_ = 0;
  uint64_t repeats_ = 0;
};

}  // namespace

void write_fault_report(const FaultDescription& fault, const ReportEnvironment& environment) {
  write_heading(fault, environment);
  FramePrinter printer(fault, environment);
  FrameEntryCache entries;
  Registers registers = fault.registers;
  bool exact_pc = true;
  for (uint64_t index = 0; index < kWalkLimit; ++index, exact_pc = false) {
    Module module;
    bool known = environment.find_module(registers.pc(), module);
    if (!printer.frame(index, registers, exact_pc, known ? &module : nullptr))
      return;
    if (!known) {
      if (index == 0 && enter_caller_of_bad_call(registers, environment))
        continue;
      break;
    }
    uint64_t sp = registers.value[kRegisterRsp];
    StepResult result = step(module, registers, exact_pc, environment, entries);
    if (result == StepResult::no_rules) {
      printer.flush_repeats();
      write_note(fault, environment, "(no unwind rules for this frame: the walk ends here)");
      return;
    }
    // Callers' frames lie above their callees'; anything else is a damaged stack.
    if (result == StepResult::outermost || registers.value[kRegisterRsp] <= sp ||
        registers.pc() == 0)
      break;
  }
  printer.flush_repeats();
}

}  // namespace tavix::fault
