/*
 * Hands out page ranges from one reserved address range, lowest gap first. A request passes the
 * scripted refusal and the gap search and is logged with its outcome; once granted, its pages are
 * committed and entered in the map of used ranges, which release consults and trims. The heap's
 * callbacks carry no context argument, so bind stores the arena in a slot and returns functions
 * that look the arena up there on each call.
 */
#include "program_heap_pages.h"

#include <array>
#include <cstdlib>

#include <gtest/gtest.h>

#include "program_heap_address_space.h"

namespace qorven::test {
namespace {

std::array<PageArena*, 2> Bound{};

template <int Slot>
void* allocate_in(uint64_t pages) {
  return Bound[Slot]->allocate(pages);
}

template <int Slot>
int release_in(void* base, uint64_t pages) {
  return Bound[Slot]->release(base, pages);
}

}  // namespace

PageArena::PageArena(uint64_t pages) : pages_(pages) {
  memory_ = address_space_reserve(pages * kProgramHeapPageSize);
  if (memory_ == nullptr)
    std::abort();
}

PageArena::~PageArena() {
  address_space_release(memory_, pages_ * kProgramHeapPageSize);
  for (PageArena*& bound : Bound) {
    if (bound == this)
      bound = nullptr;
  }
}

PageCallbacks PageArena::bind(int slot) {
  Bound[slot] = this;
  return slot == 0 ? PageCallbacks{allocate_in<0>, release_in<0>}
                   : PageCallbacks{allocate_in<1>, release_in<1>};
}

bool PageArena::find_gap(uint64_t pages, uint64_t* first) {
  uint64_t at = 0;
  // Walks the ranges in address order: with pages 0 to 15 and 48 to 79 in use, a request for 32
  // pages gets page 16, since 48 - 16 is just enough.
  for (const auto& [start, count] : used_) {
    if (start - at >= pages)
      break;
    at = start + count;
  }
  if (at > pages_ || pages_ - at < pages)
    return false;
  *first = at;
  return true;
}

void* PageArena::allocate(uint64_t pages) {
  uint64_t first = 0;
  bool granted = pages != 0 && !refuse_allocation(pages) && find_gap(pages, &first);
  calls_.push_back(PageCall{true, granted ? first * kProgramHeapPageSize : 0, pages, granted});
  if (!granted)
    return nullptr;
  char* start = memory_ + first * kProgramHeapPageSize;
  if (!address_space_commit(start, pages * kProgramHeapPageSize))
    std::abort();
  used_[first] = pages;
  return start;
}

int PageArena::release(void* base, uint64_t pages) {
  uint64_t offset = static_cast<uint64_t>(static_cast<char*>(base) - memory_);
  auto range = used_.find(offset / kProgramHeapPageSize);
  // Only a whole range goes back: the base must start one and the page count must match what was
  // granted.
  bool known = offset % kProgramHeapPageSize == 0 && range != used_.end() && range->second == pages;
  EXPECT_TRUE(known) << "release of pages never handed out: offset " << offset;
  bool granted = known && !refuse_release();
  calls_.push_back(PageCall{false, offset, pages, granted});
  if (!granted)
    return -1;
  char* start = static_cast<char*>(base);
  // Dropped pages read back as zero, as fresh pages from the system do.
  address_space_drop(start, pages * kProgramHeapPageSize);
  used_.erase(range);
  return 0;
}

}  // namespace qorven::test
