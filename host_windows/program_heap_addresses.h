// The blocks by header address: an open-addressed hash table of record ids,
// so that a payload address finds its block without a descent. Each slot
// carries the low 32 bits of the header's 16-byte granule beside the id, so
// probing and deletion compare slots without reading records; a record is
// read only to confirm a match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "program_heap_record.h"

namespace qorven {

class BlockAddresses {
 public:
  // Makes room for `count` more entries; false when memory runs out.
  bool reserve(std::size_t count) {
    return 2 * (count_ + count) <= slots_.size() || grow(count_ + count);
  }
  // Starts fetching the slot where a search for `header` begins.
  void prefetch(uint64_t header) const {
    if (!slots_.empty())
      __builtin_prefetch(&slots_[home(granule_bits(header))], 1);
  }
  void insert(BlockId id, uint64_t header);
  void erase(BlockId id, uint64_t header);
  // The record whose header is at `header`, or kNoBlock.
  BlockId find(const RecordPool& records, uint64_t header) const;
  void release_all();

  std::size_t bytes() const { return slots_.capacity() * sizeof(Slot); }

 private:
  // Granule bits above, id below; 0 is an empty slot (id 0 is no block).
  using Slot = uint64_t;

  static uint32_t granule_bits(uint64_t header) { return static_cast<uint32_t>(header >> 4); }
  static Slot slot_of(BlockId id, uint64_t header) { return Slot{granule_bits(header)} << 32 | id; }
  static BlockId id_of(Slot slot) { return static_cast<BlockId>(slot); }
  static uint32_t granule_of(Slot slot) { return static_cast<uint32_t>(slot >> 32); }

  bool grow(std::size_t wanted);
  std::size_t home(uint32_t granule) const;
  void place(Slot slot);

  std::vector<Slot> slots_;  // the size is a power of two
  unsigned shift_ = 64;      // 64 - log2(slot count)
  std::size_t count_ = 0;
};

}  // namespace qorven
