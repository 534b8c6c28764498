// The indexed heap and the plain first-fit walk, each on a page arena of its
// own, given the same calls: same results, same page calls, same regions,
// same header bytes, and payloads keep what was written to them. Any
// difference is a gtest failure, reported with the number of the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "program_heap.h"
#include "program_heap_pages.h"
#include "program_heap_reference.h"

namespace qorven::test {

// What an arena refuses from now on.
struct PageRefusals {
  std::function<bool(uint64_t pages)> allocation;
  std::function<bool()> release;
};

// A payload both heaps handed out; its first bytes hold `fill`.
struct LiveBlock {
  void* real;
  void* reference;
  uint64_t size;
  unsigned char fill;
};

class HeapPair {
 public:
  explicit HeapPair(uint64_t arena_pages = PageArena::kDefaultPages);
  HeapPair(const HeapPair&) = delete;
  HeapPair& operator=(const HeapPair&) = delete;

  // Each arena gets refusals of its own from `make`, which must decide the
  // same way every time, so that both arenas agree while the heaps do.
  void refuse(const std::function<PageRefusals()>& make);

  void alloc(uint64_t size);
  void calloc(uint64_t count, uint64_t size);
  // Free or reallocate live()[at]; it leaves live() unless it stays handed out.
  void free(std::size_t at);
  void realloc(std::size_t at, uint64_t size);
  // Pointers that are not live payloads: into the real heap's arena, whose
  // twin in the reference's arena goes to the walk, foreign, or null.
  void free_pointer(void* real);
  void realloc_pointer(void* real, uint64_t size);
  void find(const void* real);
  // Blocks in released regions leave live() for freed().
  void cleanup();

  void compare_state();

  const std::vector<LiveBlock>& live() const { return live_; }
  // Payloads given back, some since handed out again.
  const std::vector<void*>& freed() const { return freed_; }
  bool handed_out(const void* real) const;

 private:
  static ReferenceHeap reference_on(PageArena& pages);

  uint64_t offset(const void* pointer, const PageArena& pages) const;
  void* twin(const void* real) const;
  void expect_same(const void* real, const void* reference);
  void expect_filled(const void* payload, uint64_t size, unsigned char fill);
  void keep(void* real, void* reference, uint64_t size);
  LiveBlock take_live(std::size_t at);
  bool in_a_region(const void* real) const;
  void compare_headers(uint64_t reference_base, uint64_t real_base);

  PageArena real_pages_;
  PageArena reference_pages_;
  program_heap heap_;
  ReferenceHeap reference_;
  std::vector<LiveBlock> live_;
  std::vector<void*> freed_;
  // Counts the calls above; failures name the call they happened in.
  std::size_t call_ = 0;
};

}  // namespace qorven::test
