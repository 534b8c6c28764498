// Pages for heaps under test: one reserved address range handed out first
// fit by page, so that two heaps making the same calls get the same offsets;
// refusals are scripted and every call is logged.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "program_heap.h"

namespace qorven::test {

struct PageCall {
  bool allocate;
  uint64_t offset;  // of the pages handed out or given back
  uint64_t pages;
  bool granted;

  bool operator==(const PageCall&) const = default;
};

struct PageCallbacks {
  program_heap_allocate_pages allocate;
  program_heap_release_pages release;
};

class PageArena {
 public:
  static constexpr uint64_t kDefaultPages = uint64_t{1} << 18;  // 1 GiB of address space

  explicit PageArena(uint64_t pages = kDefaultPages);
  ~PageArena();
  PageArena(const PageArena&) = delete;
  PageArena& operator=(const PageArena&) = delete;

  // Plain callbacks bound to this arena; `slot` tells two live arenas apart.
  PageCallbacks bind(int slot);
  void* allocate(uint64_t pages);
  int release(void* base, uint64_t pages);

  uint64_t base() const { return reinterpret_cast<uint64_t>(memory_); }
  bool holds(const void* pointer) const {
    uint64_t at = reinterpret_cast<uint64_t>(pointer);
    return at >= base() && at - base() < pages_ * kProgramHeapPageSize;
  }
  const std::vector<PageCall>& calls() const { return calls_; }

  std::function<bool(uint64_t pages)> refuse_allocation = [](uint64_t) { return false; };
  std::function<bool()> refuse_release = [] { return false; };

 private:
  bool find_gap(uint64_t pages, uint64_t* first);

  char* memory_;
  uint64_t pages_;
  std::map<uint64_t, uint64_t> used_;  // first page -> page count
  std::vector<PageCall> calls_;
};

}  // namespace qorven::test
