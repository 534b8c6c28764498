/*
 * Catches the fault signals, turns the saved machine context into a fault description, has the
 * report written to standard error and lets the signal's default action end the process.
 * Installing keeps what it replaces in file-level state that removal reads back, so the two belong
 * in that order. When a signal arrives, report handles an exit trap first, then claims the
 * Reporting flag, describes the fault and raises the signal again. Another thread that faults
 * meanwhile sleeps until the process ends.
 */
#include "fault_signals.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>

#include "fault_report.h"
#include "linux_modules.h"
#include "trap_tags.h"

namespace tavix::fault {
namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kSignalCount = sizeof kFaultSignals / sizeof kFaultSignals[0];
// A data address this close to the stack pointer means the stack ran out.
constexpr uint64_t kStackOverflowReach = 65536;

// The copy made at installation keeps the prefix as a pointer, so its text must live as long as
// the handlers do.
LinuxReporter Reporter{"", nullptr};
// Indexed like kFaultSignals; an element is put back only where Installed has true at the same
// index.
struct sigaction Replaced[kSignalCount];
bool Installed[kSignalCount] = {};
stack_t ReplacedStack{};
bool StackInstalled = false;
std::atomic<bool> Reporting{false};

#if defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerKeepsSignals = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
// The feature test needs an #if of its own, since a preprocessor without __has_feature cannot
// parse the call even behind a defined() check.
constexpr bool kSanitizerKeepsSignals = true;
#else
constexpr bool kSanitizerKeepsSignals = false;
#endif
#else
constexpr bool kSanitizerKeepsSignals = false;
#endif

void write_to_error_stream(const char* text, uint64_t length) {
  // write may take less than it was given: of 100 bytes with 60 written, the next round sends the
  // last 40. An error or a zero result drops the rest.
  while (length > 0) {
    ssize_t written = write(STDERR_FILENO, text, length);
    if (written <= 0)
      return;
    text += written;
    length -= static_cast<uint64_t>(written);
  }
}

Registers registers_of(const ucontext_t& context) {
  // The kernel's order of general registers, by DWARF number.
  static constexpr int kGregs[kRegisterCount] = {
      REG_RAX, REG_RDX, REG_RCX, REG_RBX, REG_RSI, REG_RDI, REG_RBP, REG_RSP, REG_R8,
      REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP};
  // Setting indexes 0 to 16 leaves known at 0x1FFFF, so a walk starts with each register valid.
  Registers registers;
  for (int index = 0; index < kRegisterCount; ++index)
    registers.set(index, static_cast<uint64_t>(context.uc_mcontext.gregs[kGregs[index]]));
  return registers;
}

bool near_stack_pointer(uint64_t address, uint64_t sp) {
  return address <= sp + 4096 && sp - address <= kStackOverflowReach;
}

// Reads the stack pointer from fault.registers, which must be filled in before the call.
void describe(int signal, const siginfo_t& info, FaultDescription& fault) {
  uint64_t address = reinterpret_cast<uint64_t>(info.si_addr);
  switch (signal) {
    case SIGSEGV:
    case SIGBUS:
      if (near_stack_pointer(address, fault.registers.value[kRegisterRsp])) {
        fault.what = "stack overflow";
        return;
      }
      fault.what = signal == SIGSEGV ? "invalid access" : "invalid access (bus error)";
      fault.has_address = true;
      fault.address = address;
      return;
    case SIGILL:
      fault.what = "illegal instruction";
      return;
    case SIGFPE:
      fault.what = info.si_code == FPE_INTDIV   ? "integer division by zero"
                   : info.si_code == FPE_INTOVF ? "integer overflow"
                                                : "floating-point exception";
      return;
    default:
      fault.what = "abort";
      return;
  }
}

// The signal's own ending: the default action, raised again; a fault
// signal that is blocked here arrives as soon as the handler returns.
void end_as_signal(int signal) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal, &default_action, nullptr);
  raise(signal);
}

// Another thread is reporting and will end the process.
[[noreturn]] void wait_for_the_end() {
  // Returning would run the faulting instruction again, and a signal can cut one sleep short,
  // hence the loop.
  for (;;) {
    timespec second{1, 0};
    nanosleep(&second, nullptr);
  }
}

void report(int signal, siginfo_t* info, void* raw_context) {
  const auto& context = *static_cast<const ucontext_t*>(raw_context);
  FaultDescription fault;
  fault.prefix = Reporter.prefix;
  fault.registers = registers_of(context);
  // Only after SIGILL is the pc known to point at an instruction that was fetched; after a bad
  // jump, reading the tag there would fault again. ud2 leaves the pc on itself, so the tag's
  // letters start at pc + 2.
  TrapTag tag = signal == SIGILL ? trap_tag(reinterpret_cast<const uint8_t*>(fault.registers.pc()))
                                 : TrapTag::none;
  if (tag == TrapTag::exit)
    _exit(static_cast<int>(fault.registers.value[kRegisterRdi]));
  // exchange returns the old value, so exactly one thread sees false and goes on.
  if (Reporting.exchange(true))
    wait_for_the_end();
  describe(signal, *info, fault);
  fault.thread = Reporter.thread_handle != nullptr ? Reporter.thread_handle() : 0;
  ReportEnvironment environment{find_linux_module, read_process_memory, write_to_error_stream};
  write_fault_report(fault, environment);
  end_as_signal(signal);
}

// SIG_IGN differs from SIG_DFL too, so a signal the program ignores counts as handled and stays
// ignored.
bool has_own_handler(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 || action.sa_handler != SIG_DFL;
}

}  // namespace

void use_signal_stack(void* stack) {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0)
    return;
  stack_t ours{};
  ours.ss_sp = stack;
  ours.ss_size = kSignalStackSize;
  sigaltstack(&ours, nullptr);
}

void install_fault_signals(const LinuxReporter& reporter, void* stack) {
  if (kSanitizerKeepsSignals)
    return;
  // Set before the first handler goes in, since a fault may arrive right after that.
  Reporter = reporter;
  Reporting = false;
  StackInstalled =
      sigaltstack(nullptr, &ReplacedStack) == 0 && (ReplacedStack.ss_flags & SS_DISABLE) != 0;
  if (StackInstalled)
    use_signal_stack(stack);
  struct sigaction action {};
  action.sa_sigaction = report;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // A fault inside the report meets a blocked signal: the system ends the
  // process at once.
  sigemptyset(&action.sa_mask);
  for (int signal : kFaultSignals)
    sigaddset(&action.sa_mask, signal);
  for (int index = 0; index < kSignalCount; ++index) {
    // The order matters: the current action is saved, then checked, and only then replaced. If one
    // step fails, the signal keeps its action and removal leaves it alone.
    Installed[index] = sigaction(kFaultSignals[index], nullptr, &Replaced[index]) == 0 &&
                       !has_own_handler(Replaced[index]) &&
                       sigaction(kFaultSignals[index], &action, nullptr) == 0;
  }
}

void remove_fault_signals() {
  // The handlers go before the alternate stack, so none of them is left to run on an exhausted
  // stack. Clearing the flags makes a second call do nothing.
  for (int index = 0; index < kSignalCount; ++index) {
    if (Installed[index])
      sigaction(kFaultSignals[index], &Replaced[index], nullptr);
    Installed[index] = false;
  }
  if (StackInstalled)
    sigaltstack(&ReplacedStack, nullptr);
  StackInstalled = false;
}

// The pointer is kept, not the contents, so the image must stay alive until another one or null is
// set.
void set_mapped_image(const MappedImage* image) {
  remember_mapped_image(image);
}

}  // namespace tavix::fault
