#include "program_heap_classes.h"

#include <algorithm>
#include <new>

namespace qorven {
namespace {

// Small: most of the 255 classes of a small heap hold a block or two.
constexpr std::size_t kFirstEntries = 4;

}  // namespace

bool FreeClass::grow() {
  try {
    entries_.reserve(std::max(kFirstEntries, 2 * entries_.capacity()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void FreeClass::drop_first() {
  uint64_t last = entries_.back();
  entries_.pop_back();
  if (!entries_.empty())
    sift_down(last);
}

void FreeClass::sift_up(std::size_t at) {
  uint64_t* entries = entries_.data();
  uint64_t moving = entries[at];
  while (at > 0) {
    std::size_t parent = (at - 1) / kArity;
    if (moving >= entries[parent])
      break;
    entries[at] = entries[parent];
    at = parent;
  }
  entries[at] = moving;
}

// Puts `moving` in the front's place and lets it sink below earlier entries.
void FreeClass::sift_down(uint64_t moving) {
  uint64_t* entries = entries_.data();
  std::size_t count = entries_.size();
  std::size_t at = 0;
  for (std::size_t first = 1; first < count; first = kArity * at + 1) {
    std::size_t earliest = first;
    std::size_t end = std::min(first + kArity, count);
    for (std::size_t child = first + 1; child < end; ++child)
      earliest = entries[child] < entries[earliest] ? child : earliest;
    if (entries[earliest] >= moving)
      break;
    entries[at] = entries[earliest];
    at = earliest;
  }
  entries[at] = moving;
}

// Sorted, the entries left are a heap again.
void FreeClass::erase_orders(uint64_t from, uint64_t to) {
  std::size_t before = entries_.size();
  std::erase_if(entries_, [from, to](uint64_t order) { return order >= from && order < to; });
  std::sort(entries_.begin(), entries_.end());
  listed_ -= std::min(listed_, before - entries_.size());
}

void FreeClass::release_all() {
  std::vector<uint64_t>().swap(entries_);
  listed_ = 0;
}

}  // namespace qorven
