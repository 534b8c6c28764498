// Fiber stacks on Linux: anonymous mappings with a guard page below, kept in
// a small pool so that creating and deleting fibers costs no system call in
// the steady state.
#pragma once

#include <cstddef>

namespace qorven::platform {

struct FiberStack {
  void* mapping = nullptr;  // guard page followed by the usable stack
  std::size_t mapping_size = 0;
  std::size_t usable_size = 0;

  void* bottom() const { return static_cast<char*>(mapping) + (mapping_size - usable_size); }
  void* top() const { return static_cast<char*>(mapping) + mapping_size; }
};

// The usable size for a commit and reserve request (whole pages, 1 MiB when
// both are 0); 0 when the request cannot be mapped.
std::size_t fiber_stack_usable_size(std::size_t commit, std::size_t reserve);

// A stack of exactly `usable_size` bytes, from the pool or newly mapped.
bool fiber_stack_acquire(std::size_t usable_size, FiberStack& stack);

// Returns the stack to the pool, or unmaps it when the pool is full.
void fiber_stack_release(const FiberStack& stack);

}  // namespace qorven::platform
