#include "program_heap_classes.h"

#include <algorithm>
#include <new>

namespace qorven {
namespace {

constexpr std::size_t kFirstEntries = 16;

// The heap functions keep the greatest in front; "greater" here is earlier.
// Lambdas, not function pointers, so that the comparisons are inlined.
constexpr auto kLater = [](const FreeEntry& a, const FreeEntry& b) { return earlier(b, a); };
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
  std::push_heap(entries_.begin(), entries_.end(), kLater);
  ++listed_;
  if (too_stale())
    compact(records, size);
}

void FreeClass::remove(const RecordPool& records, uint64_t size, const FreeEntry& entry) {
  --listed_;
  if (same_place(entries_.front(), entry))
    drop_stale_first(records, size);
  if (too_stale())
    compact(records, size);
}

void FreeClass::drop_stale_first(const RecordPool& records, uint64_t size) {
  while (!entries_.empty() && !current(records, size, entries_.front())) {
    std::pop_heap(entries_.begin(), entries_.end(), kLater);
    entries_.pop_back();
  }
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
