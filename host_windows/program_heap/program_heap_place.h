// Where a free block comes in first-fit order: by region index, then by
// address. The index keys every free block by this one word.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>

#include "program_heap_pool.h"

namespace qorven {

inline constexpr std::size_t kProgramHeapRegions = 128;
using RegionSet = std::bitset<kProgramHeapRegions>;

inline constexpr uint64_t kBlockHeaderBytes = 32;
// x86-64 user addresses stay below 2^56, so a header's 16-byte units fit in
// 52 bits and the region index rides above them.
inline constexpr uint64_t kAddressLimit = uint64_t{1} << 56;

inline uint64_t fit_order(uint32_t region, uint64_t header) {
  return uint64_t{region} << 56 | header >> 4;
}
inline uint32_t region_of_order(uint64_t order) {
  return static_cast<uint32_t>(order >> 56);
}
inline uint64_t header_of_order(uint64_t order) {
  return (order & (kAddressLimit - 1)) << 4;
}

// A free block as the class order holds it; `node` names the block's node
// in the large-block tree, where it has one.
struct FreeEntry {
  uint64_t order;
  BlockId node;

  bool operator==(const FreeEntry&) const = default;
};

// Stands for no block; later than every real one.
inline constexpr FreeEntry kNoFreeEntry{~uint64_t{0}, kNoBlock};

inline bool earlier(const FreeEntry& a, const FreeEntry& b) {
  return a.order < b.order;
}

inline bool same_place(const FreeEntry& a, const FreeEntry& b) {
  return a.order == b.order;
}

}  // namespace qorven
