#include "program_heap_addresses.h"

#include <new>

namespace qorven {
namespace {

constexpr std::size_t kFirstSlots = 64;

}  // namespace

// Fibonacci hashing of the granule: the top bits of the product spread
// consecutive blocks over the whole table.
std::size_t BlockAddresses::home(uint32_t granule) const {
  return static_cast<std::size_t>((granule * 0x9e3779b97f4a7c15ull) >> shift_);
}

void BlockAddresses::place(Slot slot) {
  std::size_t mask = slots_.size() - 1;
  std::size_t at = home(granule_of(slot));
  while (slots_[at] != 0)
    at = (at + 1) & mask;
  slots_[at] = slot;
}

// At most half the slots are in use, which keeps probe runs short.
bool BlockAddresses::grow(std::size_t wanted) {
  std::size_t size = slots_.empty() ? kFirstSlots : slots_.size();
  while (2 * wanted > size)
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

void BlockAddresses::insert(BlockId id, uint64_t header) {
  place(slot_of(id, header));
  ++count_;
}

// Backward-shift deletion: later entries of the run move up into the gap
// unless that would put them before their home slot.
void BlockAddresses::erase(BlockId id, uint64_t header) {
  std::size_t mask = slots_.size() - 1;
  std::size_t gap = home(granule_bits(header));
  while (id_of(slots_[gap]) != id)
    gap = (gap + 1) & mask;
  for (std::size_t at = (gap + 1) & mask; slots_[at] != 0; at = (at + 1) & mask) {
    std::size_t wanted = home(granule_of(slots_[at]));
    if (((at - wanted) & mask) >= ((at - gap) & mask)) {
      slots_[gap] = slots_[at];
      gap = at;
    }
  }
  slots_[gap] = 0;
  --count_;
}

BlockId BlockAddresses::find(const RecordPool& records, uint64_t header) const {
  if (slots_.empty())
    return kNoBlock;
  std::size_t mask = slots_.size() - 1;
  uint32_t granule = granule_bits(header);
  for (std::size_t at = home(granule); slots_[at] != 0; at = (at + 1) & mask) {
    Slot slot = slots_[at];
    if (granule_of(slot) == granule && records[id_of(slot)].header == header)
      return id_of(slot);
  }
  return kNoBlock;
}

void BlockAddresses::release_all() {
  std::vector<Slot>().swap(slots_);
  shift_ = 64;
  count_ = 0;
}

}  // namespace qorven
