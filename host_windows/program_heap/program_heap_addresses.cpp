#include "program_heap_addresses.h"

#include <algorithm>
#include <new>

namespace qorven {

bool BlockAddresses::reserve_region(uint64_t bytes) {
  std::size_t count = words_for(bytes);
  if (spare_ != nullptr && spare_count_ >= count)
    return true;
  uint64_t* words = new (std::nothrow) uint64_t[count];
  if (words == nullptr)
    return false;
  spare_.reset(words);
  spare_count_ = count;
  return true;
}

void BlockAddresses::add_region(uint32_t region, uint64_t base, uint64_t end) {
  Bits& bits = bits_[region];
  bits.base = base;
  bits.end = end;
  bits.count = spare_count_;
  bits.words = std::move(spare_);
  spare_count_ = 0;
  std::fill_n(bits.words.get(), words_for(end - base), uint64_t{0});
  sort_regions();
}

void BlockAddresses::erase_regions(const RegionSet& gone) {
  for (uint32_t region = 0; region < kProgramHeapRegions; ++region) {
    if (gone.test(region))
      bits_[region] = Bits{};
  }
  sort_regions();
}

void BlockAddresses::release_all() {
  for (Bits& bits : bits_)
    bits = Bits{};
  spare_.reset();
  spare_count_ = 0;
  sort_regions();
}

void BlockAddresses::sort_regions() {
  std::size_t used = 0;
  for (uint32_t region = 0; region < kProgramHeapRegions; ++region) {
    if (bits_[region].words != nullptr)
      by_start_[used++] = region;
  }
  std::sort(by_start_.begin(), by_start_.begin() + used,
            [this](uint32_t a, uint32_t b) { return bits_[a].base < bits_[b].base; });
  for (std::size_t at = 0; at < kProgramHeapRegions; ++at)
    starts_[at] = at < used ? bits_[by_start_[at]].base : ~uint64_t{0};
}

// The last region starting at or before `header`, found in seven halvings
// with selects; then the header must lie inside it, on a block's boundary,
// with its bit set.
uint32_t BlockAddresses::find(uint64_t header) const {
  std::size_t at = 0;
#pragma GCC unroll 7
  for (std::size_t half = kProgramHeapRegions / 2; half > 0; half /= 2)
    at = starts_[at + half] <= header ? at + half : at;
  if (starts_[at] > header)
    return kNoRegion;
  uint32_t region = by_start_[at];
  const Bits& bits = bits_[region];
  if (header >= bits.end || header % 16 != 0)
    return kNoRegion;
  return (*word_of(header, region) & bit_of(header, bits.base)) != 0 ? region : kNoRegion;
}

std::size_t BlockAddresses::bytes() const {
  std::size_t words = spare_count_;
  for (const Bits& bits : bits_)
    words += bits.count;
  return words * sizeof(uint64_t);
}

}  // namespace qorven
