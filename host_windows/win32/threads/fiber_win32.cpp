// Fibers on Windows: the system's own calls, one to one. The system saves
// and restores the floating-point state of a fiber made with the
// float-switch flag.
#include <windows.h>

#include "fiber.h"

namespace qorven::platform {
namespace {

// The fiber this layer made of the calling thread: it goes only with
// fiber_convert_back, never with fiber_delete.
thread_local Fiber* ConvertedFiber = nullptr;

DWORD fiber_flags(bool switch_float) {
  return switch_float ? FIBER_FLAG_FLOAT_SWITCH : 0;
}

}  // namespace

bool fiber_is_thread_a_fiber() {
  return IsThreadAFiber() != FALSE;
}

Fiber* fiber_convert_thread(bool switch_float) {
  if (fiber_is_thread_a_fiber())
    return nullptr;
  ConvertedFiber = static_cast<Fiber*>(ConvertThreadToFiberEx(nullptr, fiber_flags(switch_float)));
  return ConvertedFiber;
}

// The system's GetCurrentFiber reads the thread block through %gs, which
// GCC 12 takes for an access outside a zero-length array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
Fiber* fiber_current() {
  return fiber_is_thread_a_fiber() ? static_cast<Fiber*>(GetCurrentFiber()) : nullptr;
}
#pragma GCC diagnostic pop

Fiber* fiber_create(std::size_t commit, std::size_t reserve, bool switch_float, FiberStart start,
                    void* parameter) {
  if (start == nullptr)
    return nullptr;
  return static_cast<Fiber*>(
      CreateFiberEx(commit, reserve, fiber_flags(switch_float), start, parameter));
}

void fiber_switch(Fiber* to) {
  // Switching to the running fiber is undefined for the system's call.
  if (to != nullptr && to != fiber_current())
    SwitchToFiber(to);
}

bool fiber_delete(Fiber* fiber) {
  if (fiber == nullptr || fiber == ConvertedFiber || fiber == fiber_current())
    return false;
  DeleteFiber(fiber);
  return true;
}

bool fiber_convert_back() {
  if (ConvertedFiber == nullptr || fiber_current() != ConvertedFiber)
    return false;
  if (!ConvertFiberToThread())
    return false;
  ConvertedFiber = nullptr;
  return true;
}

}  // namespace qorven::platform
