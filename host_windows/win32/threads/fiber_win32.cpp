// Fibers on Windows: the system's own calls, one to one. The system saves
// and restores the floating-point state of a fiber made with the
// float-switch flag.
#include <windows.h>

#include <cstdint>
#include <new>

#include "fiber.h"

namespace qorven::platform {
namespace {

// The fiber this layer made of the calling thread: it goes only with
// fiber_convert_back, never with fiber_delete.
thread_local Fiber* ConvertedFiber = nullptr;

constexpr std::size_t kPage = 4096;
// Stack kept free for the handler of a stack overflow: the system raises
// the overflow exception only this far above the stack's end. Wine commits
// a stack whole, with its only guard page at the very end, and raises the
// exception where no handler fits: the thread is killed and the process
// hangs. A guard page of our own above the kept room makes the overflow
// arrive there instead.
constexpr ULONG kOverflowRoom = 65536;
// The system's own no-access and guard pages at the end of a stack, the
// kept room and our guard page.
constexpr std::size_t kStackOverhead = 2 * kPage + kOverflowRoom + kPage;

// How a created fiber starts: the caller's routine, after the stack is
// prepared. Freed with the fiber (a fiber's data is the first word of the
// system's fiber record, as GetFiberData reads it).
struct FiberLaunch {
  FiberStart start;
  void* parameter;
};

DWORD fiber_flags(bool switch_float) {
  return switch_float ? FIBER_FLAG_FLOAT_SWITCH : 0;
}

// On the stack being prepared: the room the system keeps at an overflow,
// and a guard page just above it.
void keep_room_for_overflow() {
  ULONG room = kOverflowRoom;
  SetThreadStackGuarantee(&room);
  MEMORY_BASIC_INFORMATION stack{};
  if (VirtualQuery(&stack, &stack, sizeof stack) == 0)
    return;
  auto* guard = static_cast<uint8_t*>(stack.AllocationBase) + 2 * kPage + kOverflowRoom;
  DWORD previous = 0;
  if (guard + kPage < reinterpret_cast<uint8_t*>(&stack))
    VirtualProtect(guard, kPage, PAGE_READWRITE | PAGE_GUARD, &previous);
}

void WINAPI launch_fiber(void* parameter) {
  const auto* launch = static_cast<const FiberLaunch*>(parameter);
  keep_room_for_overflow();
  launch->start(launch->parameter);
}

FiberLaunch* launch_of(Fiber* fiber) {
  return *reinterpret_cast<FiberLaunch**>(fiber);
}

}  // namespace

bool fiber_is_thread_a_fiber() {
  return IsThreadAFiber() != FALSE;
}

Fiber* fiber_convert_thread(bool switch_float) {
  if (fiber_is_thread_a_fiber())
    return nullptr;
  ConvertedFiber = static_cast<Fiber*>(ConvertThreadToFiberEx(nullptr, fiber_flags(switch_float)));
  if (ConvertedFiber != nullptr)
    keep_room_for_overflow();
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
  auto* launch = new (std::nothrow) FiberLaunch{start, parameter};
  if (launch == nullptr)
    return nullptr;
  auto* fiber = static_cast<Fiber*>(CreateFiberEx(commit + kStackOverhead, reserve + kStackOverhead,
                                                  fiber_flags(switch_float), launch_fiber, launch));
  if (fiber == nullptr)
    delete launch;
  return fiber;
}

void fiber_switch(Fiber* to) {
  // Switching to the running fiber is undefined for the system's call.
  if (to != nullptr && to != fiber_current())
    SwitchToFiber(to);
}

bool fiber_delete(Fiber* fiber) {
  if (fiber == nullptr || fiber == ConvertedFiber || fiber == fiber_current())
    return false;
  FiberLaunch* launch = launch_of(fiber);
  DeleteFiber(fiber);
  delete launch;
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
