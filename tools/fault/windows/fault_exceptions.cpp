/*
 * Registers a vectored exception handler that reports a fault and ends the process with the
 * exception code as its status. The handler passes on exceptions that are not faults, turns an
 * exit trap into a plain exit, and lets the first fault claim the Reporting flag before it
 * collects registers, description and thread handle for the report. Each line goes to the standard
 * error stream, or else to standard output, and to the debugger as well.
 */
#include "fault_exceptions.h"

#include <windows.h>

#include <atomic>
#include <cstring>

#include "fault_report.h"
#include "line_buffer.h"
#include "trap_tags.h"
#include "windows_modules.h"

namespace tavix::fault {
namespace {

// A data address this close to the stack pointer means the stack ran out.
constexpr uint64_t kStackOverflowReach = 65536;

ThreadHandleFunction ThreadHandle = nullptr;
std::atomic<bool> Reporting{false};

void write_line(const char* text, uint64_t length) {
  HANDLE stream = GetStdHandle(STD_ERROR_HANDLE);
  if (stream == nullptr || stream == INVALID_HANDLE_VALUE)
    stream = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD written = 0;
  if (stream != nullptr && stream != INVALID_HANDLE_VALUE)
    WriteFile(stream, text, static_cast<DWORD>(length), &written, nullptr);
  // OutputDebugStringA needs a terminator, which text lacks. The length may be at most 512, which
  // a LineBuffer keeps to: its text stops at 511 bytes and the newline is the last.
  char terminated[LineBuffer::kCapacity + 1];
  std::memcpy(terminated, text, length);
  terminated[length] = 0;
  OutputDebugStringA(terminated);
}

Registers registers_of(const CONTEXT& context) {
  // The order is that of the DWARF numbers, so rdx comes before rcx and rbx, and Rip lands at
  // index 16.
  const DWORD64 values[kRegisterCount] = {
      context.Rax, context.Rdx, context.Rcx, context.Rbx, context.Rsi, context.Rdi,
      context.Rbp, context.Rsp, context.R8,  context.R9,  context.R10, context.R11,
      context.R12, context.R13, context.R14, context.R15, context.Rip};
  Registers registers;
  for (int index = 0; index < kRegisterCount; ++index)
    registers.set(index, values[index]);
  return registers;
}

// A vectored handler also sees breakpoints and language exceptions that the program deals with
// itself, so the faults are listed by code.
bool is_fault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_STACK_CHECK:
      return true;
    default:
      return false;
  }
}

void describe(const EXCEPTION_RECORD& record, FaultDescription& fault) {
  switch (record.ExceptionCode) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR: {
      // Element 0 tells the kind of access and element 1 the data address. With fewer than two
      // parameters no address is reported.
      uint64_t address = record.NumberParameters >= 2 ? record.ExceptionInformation[1] : 0;
      uint64_t sp = fault.registers.value[kRegisterRsp];
      if (address <= sp + 4096 && sp - address <= kStackOverflowReach) {
        fault.what = "stack overflow";
        return;
      }
      fault.what = "invalid access";
      fault.has_address = record.NumberParameters >= 2;
      fault.address = address;
      return;
    }
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
      fault.what = "invalid access";
      return;
    case EXCEPTION_STACK_OVERFLOW:
      fault.what = "stack overflow";
      return;
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
      fault.what = "illegal instruction";
      return;
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      fault.what = "integer division by zero";
      return;
    case EXCEPTION_INT_OVERFLOW:
      fault.what = "integer overflow";
      return;
    // Covers the EXCEPTION_FLT_ codes of is_fault. A code added there without a case here would be
    // reported as a floating-point exception.
    default:
      fault.what = "floating-point exception";
      return;
  }
}

TrapTag tag_at(const EXCEPTION_RECORD& record) {
  // For other exceptions the instruction's address may itself be unreadable, as after a jump to a
  // bad address.
  if (record.ExceptionCode != EXCEPTION_ILLEGAL_INSTRUCTION)
    return TrapTag::none;
  return trap_tag(static_cast<const uint8_t*>(record.ExceptionAddress));
}

[[noreturn]] void end_process(UINT code) {
  // Ends the process without running the DLLs' detach code, which could hang or fault after a
  // failure. ExitProcess is reached only if this call returns.
  TerminateProcess(GetCurrentProcess(), code);
  ExitProcess(code);
}

LONG CALLBACK report_fault(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  if (!is_fault(record.ExceptionCode))
    return EXCEPTION_CONTINUE_SEARCH;
  // Tested before the Reporting flag, so an exit trap writes no report; the status is the low 32
  // bits of rdi.
  TrapTag tag = tag_at(record);
  if (tag == TrapTag::exit)
    end_process(static_cast<UINT>(exception->ContextRecord->Rdi));
  // A fault inside the report, or in a second thread meanwhile, ends the
  // process at once.
  if (Reporting.exchange(true))
    end_process(record.ExceptionCode);
  FaultDescription fault;
  fault.prefix = "TAVIX Windows: ";
  fault.registers = registers_of(*exception->ContextRecord);
  // Comes after the registers are set, since it compares the data address with the stack pointer.
  describe(record, fault);
  fault.thread = ThreadHandle != nullptr ? ThreadHandle() : 0;
  write_fault_report(fault,
                     ReportEnvironment{find_windows_module, read_stack_or_image, write_line});
  // The status is the exception code, for example 0xC0000005 after an access violation.
  end_process(record.ExceptionCode);
}

}  // namespace

void install_fault_exceptions(const CarriedImage& image, ThreadHandleFunction thread_handle) {
  // The image and the thread handle function are stored before the handler is added, because it
  // may run from that moment on.
  remember_carried_image(image);
  ThreadHandle = thread_handle;
  // Keeps the system's error dialogs from holding up a failed process until someone closes them.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  // The 1 puts the handler at the front of the list, and vectored handlers run before frame-based
  // ones, so a __try block does not get to handle these faults.
  AddVectoredExceptionHandler(1, report_fault);
}

}  // namespace tavix::fault
