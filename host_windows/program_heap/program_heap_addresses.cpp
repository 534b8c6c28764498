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

void BlockAddresses::place(Slot slot) {
  std::size_t mask = slots_.size() - 1;
  std::size_t at = home(header_of(slot));
  while (slots_[at] != 0)
    at = (at + 1) & mask;
  slots_[at] = slot;
}

bool BlockAddresses::grow(std::size_t wanted) {
  std::size_t size = slots_.empty() ? kFirstSlots : slots_.size();
  while (!fits(wanted, size))
    size *= 2;
  std::vector<Slot> old;
  try {
    old.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  old.swap(slots_);
  shift_ = 64 - static_cast<unsigned>(__builtin_ctzll(size));
  for (Slot slot : old) {
    if (slot != 0)
      place(slot);
  }
  return true;
}

void BlockAddresses::insert(uint64_t header, uint32_t region) {
  place(slot_of(header, region));
  ++count_;
}

void BlockAddresses::erase(uint64_t header) {
  std::size_t mask = slots_.size() - 1;
  std::size_t gap = home(header);
  while (header_of(slots_[gap]) != header)
    gap = (gap + 1) & mask;
  erase_at(gap);
}

// Backward-shift deletion: later entries of the run move up into the gap
// unless that would put them before their home slot.
void BlockAddresses::erase_at(std::size_t gap) {
  std::size_t mask = slots_.size() - 1;
  for (std::size_t at = (gap + 1) & mask; slots_[at] != 0; at = (at + 1) & mask) {
    std::size_t wanted = home(header_of(slots_[at]));
    if (((at - wanted) & mask) >= ((at - gap) & mask)) {
      slots_[gap] = slots_[at];
      gap = at;
    }
  }
  slots_[gap] = 0;
  --count_;
}

uint32_t BlockAddresses::find(uint64_t header) const {
  if (slots_.empty())
    return kNoRegion;
  std::size_t mask = slots_.size() - 1;
  for (std::size_t at = home(header); slots_[at] != 0; at = (at + 1) & mask) {
    if (header_of(slots_[at]) == header)
      return region_of(slots_[at]);
  }
  return kNoRegion;
}

// A slot that receives a shifted entry is looked at again.
void BlockAddresses::erase_regions(const RegionSet& gone) {
  for (std::size_t at = 0; at < slots_.size();) {
    if (slots_[at] != 0 && gone.test(region_of(slots_[at])))
      erase_at(at);
    else
      ++at;
  }
}

void BlockAddresses::release_all() {
  std::vector<Slot>().swap(slots_);
  shift_ = 64;
  count_ = 0;
}

}  // namespace qorven
