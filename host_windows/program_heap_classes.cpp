#include "program_heap_classes.h"

#include <algorithm>
#include <new>

namespace qorven {
namespace {

constexpr std::size_t kFirstEntries = 16;
// Four children per entry: half the levels of a binary heap, and the four
// share a cache line or two.
constexpr std::size_t kArity = 4;

// Lambdas, not function pointers, so that the comparisons are inlined.
constexpr auto kEarlier = [](const FreeEntry& a, const FreeEntry& b) { return earlier(a, b); };
constexpr auto kSamePlace = [](const FreeEntry& a, const FreeEntry& b) { return same_place(a, b); };

// An entry stands while its record is still that free block of that size.
bool current(const RecordPool& records, uint64_t size, const FreeEntry& entry) {
  const BlockRecord& record = records[entry.block];
  return !record.in_use() && record.size() == size &&
         fit_order(record.region, record.header) == entry.order;
}

}  // namespace

bool FreeClass::grow() {
  try {
    entries_.reserve(std::max(kFirstEntries, 2 * entries_.capacity()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void FreeClass::add(const RecordPool& records, uint64_t size, const FreeEntry& entry) {
  entries_.push_back(entry);
  sift_up(entries_.size() - 1);
  ++listed_;
  if (too_stale())
    compact(records, size);
}

void FreeClass::remove(const RecordPool& records, uint64_t size, const FreeEntry& entry) {
  --listed_;
  // The only block at that place is the one leaving, so the front is stale
  // without a look at its record.
  if (same_place(entries_.front(), entry)) {
    drop_first();
    drop_stale_first(records, size);
  }
  if (too_stale())
    compact(records, size);
}

void FreeClass::drop_first() {
  FreeEntry last = entries_.back();
  entries_.pop_back();
  if (!entries_.empty())
    sift_down(last);
}

void FreeClass::drop_stale_first(const RecordPool& records, uint64_t size) {
  while (!entries_.empty() && !current(records, size, entries_.front()))
    drop_first();
}

void FreeClass::sift_up(std::size_t at) {
  FreeEntry* entries = entries_.data();
  FreeEntry moving = entries[at];
  while (at > 0) {
    std::size_t parent = (at - 1) / kArity;
    if (!earlier(moving, entries[parent]))
      break;
    entries[at] = entries[parent];
    at = parent;
  }
  entries[at] = moving;
}

// Puts `moving` in the front's place and lets it sink below earlier entries.
void FreeClass::sift_down(const FreeEntry& moving) {
  FreeEntry* entries = entries_.data();
  std::size_t count = entries_.size();
  std::size_t at = 0;
  for (std::size_t first = 1; first < count; first = kArity * at + 1) {
    std::size_t earliest = first;
    std::size_t end = std::min(first + kArity, count);
    for (std::size_t child = first + 1; child < end; ++child)
      earliest = earlier(entries[child], entries[earliest]) ? child : earliest;
    if (!earlier(entries[earliest], moving))
      break;
    entries[at] = entries[earliest];
    at = earliest;
  }
  entries[at] = moving;
}

// Keeps one entry per listed block; a sorted array is a valid heap. Runs in
// place, so it never needs memory.
void FreeClass::compact(const RecordPool& records, uint64_t size) {
  std::erase_if(entries_, [&](const FreeEntry& entry) { return !current(records, size, entry); });
  std::sort(entries_.begin(), entries_.end(), kEarlier);
  entries_.erase(std::unique(entries_.begin(), entries_.end(), kSamePlace), entries_.end());
}

void FreeClass::release_all() {
  std::vector<FreeEntry>().swap(entries_);
  listed_ = 0;
}

}  // namespace qorven
