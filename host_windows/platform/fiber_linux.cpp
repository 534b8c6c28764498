// The fiber operations on Linux x86_64: our own stack switch on pooled,
// guarded stacks.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "fiber.h"
#include "fiber_sanitizer.h"
#include "fiber_stack_linux.h"

namespace qorven::platform {

struct Fiber {
  void* stack_pointer = nullptr;  // valid while the fiber is suspended
  FiberStack stack{};             // empty for a converted thread
  FiberStart start = nullptr;
  void* parameter = nullptr;
  bool switch_float = false;
  SanitizerFiberState sanitizer{};
};

}  // namespace qorven::platform

extern "C" {
void qorven_fiber_switch(void** save_sp, void* load_sp, uint32_t restore_float);
void qorven_fiber_bootstrap();
[[noreturn]] __attribute__((visibility("hidden"))) void qorven_fiber_run(
    qorven::platform::Fiber* self);
}

namespace qorven::platform {
namespace {

// Initial-exec: these are also reached from code called with the Microsoft
// convention, where a __tls_get_addr call would clobber RDI.
[[gnu::tls_model("initial-exec")]] thread_local Fiber* Running = nullptr;
[[gnu::tls_model("initial-exec")]] thread_local Fiber* ThreadFiber = nullptr;
[[gnu::tls_model("initial-exec")]] thread_local Fiber* Previous = nullptr;

constexpr uint64_t kDefaultMxcsr = 0x1F80;
constexpr uint64_t kDefaultX87Control = 0x037F;

// The frame qorven_fiber_switch pops on the first switch to a new fiber:
// default floating-point control state, the record in R12, RBP 0 to end
// frame-pointer chains, and the bootstrap as resume address, with the stack
// pointer landing on the 16-byte aligned top.
void* initial_frame(Fiber& fiber) {
  auto* frame = static_cast<uint64_t*>(fiber.stack.top()) - 8;
  frame[0] = kDefaultMxcsr | kDefaultX87Control << 32;
  frame[1] = frame[2] = frame[3] = 0;
  frame[4] = reinterpret_cast<uint64_t>(&fiber);
  frame[5] = frame[6] = 0;
  frame[7] = reinterpret_cast<uint64_t>(&qorven_fiber_bootstrap);
  return frame;
}

}  // namespace

bool fiber_is_thread_a_fiber() {
  return Running != nullptr;
}

Fiber* fiber_convert_thread(bool switch_float) {
  if (Running != nullptr) {
    return nullptr;
  }
  auto* fiber = new (std::nothrow) Fiber{};
  if (fiber == nullptr) {
    return nullptr;
  }
  fiber->switch_float = switch_float;
  sanitizer_adopt_thread(fiber->sanitizer);
  ThreadFiber = Running = fiber;
  return fiber;
}

Fiber* fiber_current() {
  return Running;
}

Fiber* fiber_create(std::size_t commit, std::size_t reserve, bool switch_float, FiberStart start,
                    void* parameter) {
  const std::size_t usable_size = fiber_stack_usable_size(commit, reserve);
  if (start == nullptr || usable_size == 0) {
    return nullptr;
  }
  auto* fiber = new (std::nothrow) Fiber{};
  if (fiber == nullptr) {
    return nullptr;
  }
  if (!fiber_stack_acquire(usable_size, fiber->stack)) {
    delete fiber;
    return nullptr;
  }
  fiber->start = start;
  fiber->parameter = parameter;
  fiber->switch_float = switch_float;
  fiber->stack_pointer = initial_frame(*fiber);
  sanitizer_create(fiber->sanitizer, fiber->stack.bottom(), usable_size);
  return fiber;
}

void fiber_switch(Fiber* to) {
  Fiber* from = Running;
  if (from == nullptr || to == nullptr || to == from) {
    return;
  }
  Previous = from;
  Running = to;
  sanitizer_leave(from->sanitizer, to->sanitizer);
  qorven_fiber_switch(&from->stack_pointer, to->stack_pointer, to->switch_float ? 1 : 0);
  sanitizer_arrive(from->sanitizer, Previous->sanitizer);
}

bool fiber_delete(Fiber* fiber) {
  if (fiber == nullptr || fiber == Running || fiber->stack.mapping == nullptr) {
    return false;
  }
  sanitizer_destroy(fiber->sanitizer);
  fiber_stack_release(fiber->stack);
  delete fiber;
  return true;
}

bool fiber_convert_back() {
  if (Running == nullptr || Running != ThreadFiber) {
    return false;
  }
  delete ThreadFiber;
  ThreadFiber = Running = Previous = nullptr;
  return true;
}

}  // namespace qorven::platform

void qorven_fiber_run(qorven::platform::Fiber* self) {
  using namespace qorven::platform;
  sanitizer_arrive(self->sanitizer, Previous->sanitizer);
  self->start(self->parameter);
  // A fiber has nowhere to return to; on Windows the thread would end here.
  std::abort();
}
