#include "program_heap_addresses.h"

#include <new>

namespace qorven {
namespace {

constexpr std::size_t kFirstSlots = 64;

}  // namespace

// Fibonacci hashing of the header's 16-byte granule: the top bits of the
// product spread consecutive blocks over the whole table.
std::size_t BlockAddresses::home(uint64_t header) const {
  return static_cast<std::size_t>(((header >> 4) * 0x9e3779b97f4a7c15ull) >> shift_);
}

void BlockAddresses::place(const RecordPool& records, BlockId id) {
  std::size_t mask = slots_.size() - 1;
  std::size_t at = home(records[id].header);
  while (slots_[at] != kNoBlock)
    at = (at + 1) & mask;
  slots_[at] = id;
}

// At most half the slots are in use, which keeps probe runs short.
bool BlockAddresses::grow(const RecordPool& records, std::size_t wanted) {
  std::size_t size = slots_.empty() ? kFirstSlots : slots_.size();
  while (2 * wanted > size)
    size *= 2;
  std::vector<BlockId> old;
  try {
    old.assign(size, kNoBlock);
  } catch (const std::bad_alloc&) {
    return false;
  }
  old.swap(slots_);
  shift_ = 64 - static_cast<unsigned>(__builtin_ctzll(size));
  for (BlockId id : old) {
    if (id != kNoBlock)
      place(records, id);
  }
  return true;
}

void BlockAddresses::insert(const RecordPool& records, BlockId id) {
  place(records, id);
  ++count_;
}

// Backward-shift deletion: later entries of the run move up into the gap
// unless that would put them before their home slot.
void BlockAddresses::erase(const RecordPool& records, BlockId id) {
  std::size_t mask = slots_.size() - 1;
  std::size_t gap = home(records[id].header);
  while (slots_[gap] != id)
    gap = (gap + 1) & mask;
  for (std::size_t at = (gap + 1) & mask; slots_[at] != kNoBlock; at = (at + 1) & mask) {
    std::size_t wanted = home(records[slots_[at]].header);
    if (((at - wanted) & mask) >= ((at - gap) & mask)) {
      slots_[gap] = slots_[at];
      gap = at;
    }
  }
  slots_[gap] = kNoBlock;
  --count_;
}

BlockId BlockAddresses::find(const RecordPool& records, uint64_t header) const {
  if (slots_.empty())
    return kNoBlock;
  std::size_t mask = slots_.size() - 1;
  for (std::size_t at = home(header); slots_[at] != kNoBlock; at = (at + 1) & mask) {
    if (records[slots_[at]].header == header)
      return slots_[at];
  }
  return kNoBlock;
}

void BlockAddresses::release_all() {
  std::vector<BlockId>().swap(slots_);
  shift_ = 64;
  count_ = 0;
}

}  // namespace qorven
