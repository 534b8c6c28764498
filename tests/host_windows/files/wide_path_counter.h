// Puts a counting allocator behind the wide paths for one test: it counts
// the paths alive and can refuse allocations, and it puts the previous
// allocator back when the test ends.
#pragma once

#include <cstdlib>

#include "wide_path.h"

namespace qorven::test {

class WidePathCounter {
 public:
  WidePathCounter() : saved_(WidePathAllocator) {
    live_ = 0;
    refusals_ = 0;
    granted_before_refusing_ = 0;
    WidePathAllocator = {allocate, release};
  }
  ~WidePathCounter() { WidePathAllocator = saved_; }
  WidePathCounter(const WidePathCounter&) = delete;
  WidePathCounter& operator=(const WidePathCounter&) = delete;

  // Wide paths allocated and not yet freed.
  int live() const { return live_; }
  // The next `count` allocations fail, after `first_granted` succeed.
  void refuse(int count, int first_granted = 0) {
    refusals_ = count;
    granted_before_refusing_ = first_granted;
  }

 private:
  static void* allocate(size_t bytes) {
    if (granted_before_refusing_ > 0) {
      --granted_before_refusing_;
    } else if (refusals_ > 0) {
      --refusals_;
      return nullptr;
    }
    ++live_;
    return std::malloc(bytes);
  }
  static void release(void* block) {
    if (block != nullptr)
      --live_;
    std::free(block);
  }

  static inline int live_ = 0;
  static inline int refusals_ = 0;
  static inline int granted_before_refusing_ = 0;
  WidePathMemory saved_;
};

}  // namespace qorven::test
