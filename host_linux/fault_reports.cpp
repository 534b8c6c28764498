// Fault reports for the run's threads: the main thread's handlers and
// alternate stack over the run, and each worker's alternate stack.
#include <array>

#include "fault_signals.h"
#include "host.h"
#include "workers.h"

namespace qorven {
namespace {

// One alternate stack per thread slot, so that starting a worker allocates
// nothing; slot 1 is the main thread's. A slot is reused only after its
// thread has been joined.
alignas(64) std::array<uint8_t[tavix::fault::kSignalStackSize], kThreadSlots> SignalStacks;

uint64_t reported_thread_handle() {
  return current_thread_handle();
}

}  // namespace

void fault_reports_install() {
  tavix::fault::install_fault_signals({"TAVIX Linux: ", reported_thread_handle},
                                      SignalStacks[kMainThreadSlot]);
}

void fault_reports_remove() {
  tavix::fault::remove_fault_signals();
}

void fault_reports_worker(uint64_t slot) {
  tavix::fault::use_signal_stack(SignalStacks[slot]);
}

}  // namespace qorven
