// Finds the bounds of the running fiber's stack from inside it, to show
// that a requested size is what the fiber gets, above a guard page.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorven::platform::test {

constexpr uintptr_t kPageSize = 4096;

// The stack's top is the page boundary above a frame near the fiber's start.
inline uintptr_t stack_top_above(const void* frame) {
  return (reinterpret_cast<uintptr_t>(frame) + kPageSize - 1) & ~(kPageSize - 1);
}

// Writes the lowest byte of a stack of `usable` bytes, or with `beyond` the
// byte below it, which is in the guard page and must fault.
inline void touch_stack_bottom(const void* frame, std::size_t usable, bool beyond) {
  const uintptr_t bottom = stack_top_above(frame) - usable;
  *reinterpret_cast<volatile char*>(beyond ? bottom - 1 : bottom) = 1;
}

}  // namespace qorven::platform::test
