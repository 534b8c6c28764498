// The blocks by header address: an open-addressed hash table of record ids,
// so that a payload address finds its block without a descent. Slots hold
// only ids (4 bytes); the key is the record's own header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "program_heap_record.h"

namespace qorven {

class BlockAddresses {
 public:
  // Makes room for `count` more entries; false when memory runs out.
  bool reserve(const RecordPool& records, std::size_t count) {
    return 2 * (count_ + count) <= slots_.size() || grow(records, count_ + count);
  }
  // Starts fetching the slot where a search for `header` begins.
  void prefetch(uint64_t header) const {
    if (!slots_.empty())
      __builtin_prefetch(&slots_[home(header)], 1);
  }
  void insert(const RecordPool& records, BlockId id);
  void erase(const RecordPool& records, BlockId id);
  // The record whose header is at `header`, or kNoBlock.
  BlockId find(const RecordPool& records, uint64_t header) const;
  void release_all();

  std::size_t bytes() const { return slots_.capacity() * sizeof(BlockId); }

 private:
  bool grow(const RecordPool& records, std::size_t wanted);
  std::size_t home(uint64_t header) const;
  void place(const RecordPool& records, BlockId id);

  std::vector<BlockId> slots_;  // kNoBlock: empty; the size is a power of two
  unsigned shift_ = 64;         // 64 - log2(slot count)
  std::size_t count_ = 0;
};

}  // namespace qorven
