#include "fiber_stack_linux.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <mutex>

#include "fiber_sanitizer.h"

namespace qorven::platform {
namespace {

constexpr std::size_t kDefaultStackSize = std::size_t{1} << 20;
// Larger requests are refused rather than left to overflow the rounding.
constexpr std::size_t kMaximumStackSize = std::size_t{1} << 30;
// Enough for every worker of the scheduler with room to spare; beyond it
// released stacks are unmapped so that idle memory stays bounded.
constexpr std::size_t kPoolCapacity = 16;

struct StackPool {
  std::mutex lock;
  std::array<FiberStack, kPoolCapacity> stacks{};
  std::size_t count = 0;
};

StackPool& pool() {
  static StackPool instance;
  return instance;
}

std::size_t page_size() {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

bool take_pooled(std::size_t usable_size, FiberStack& stack) {
  StackPool& stacks = pool();
  std::lock_guard guard(stacks.lock);
  for (std::size_t i = 0; i < stacks.count; ++i) {
    if (stacks.stacks[i].usable_size == usable_size) {
      stack = stacks.stacks[i];
      stacks.stacks[i] = stacks.stacks[--stacks.count];
      return true;
    }
  }
  return false;
}

bool give_pooled(const FiberStack& stack) {
  StackPool& stacks = pool();
  std::lock_guard guard(stacks.lock);
  if (stacks.count == kPoolCapacity) {
    return false;
  }
  stacks.stacks[stacks.count++] = stack;
  return true;
}

bool map_stack(std::size_t usable_size, FiberStack& stack) {
  const std::size_t guard = page_size();
  const std::size_t size = guard + usable_size;
  void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) {
    return false;
  }
  if (mprotect(mapping, guard, PROT_NONE) != 0) {
    munmap(mapping, size);
    return false;
  }
  stack = FiberStack{mapping, size, usable_size};
  return true;
}

}  // namespace

std::size_t fiber_stack_usable_size(std::size_t commit, std::size_t reserve) {
  std::size_t size = commit > reserve ? commit : reserve;
  if (size == 0) {
    size = kDefaultStackSize;
  }
  if (size > kMaximumStackSize) {
    return 0;
  }
  const std::size_t page = page_size();
  return (size + page - 1) / page * page;
}

bool fiber_stack_acquire(std::size_t usable_size, FiberStack& stack) {
  return take_pooled(usable_size, stack) || map_stack(usable_size, stack);
}

void fiber_stack_release(const FiberStack& stack) {
  // Frames abandoned on this stack leave their redzones poisoned; the next
  // fiber on it must start from clean shadow memory.
  sanitizer_forget_stack(stack.bottom(), stack.usable_size);
  if (!give_pooled(stack)) {
    munmap(stack.mapping, stack.mapping_size);
  }
}

}  // namespace qorven::platform
