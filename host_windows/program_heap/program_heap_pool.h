// Storage for the heap index's records (the large-block tree's nodes), in
// host memory from the system allocator. Records live in fixed chunks, so growing never moves or
// copies them and a pool costs one record per entry at its high-water mark, plus one chunk at most.
// Ids are 32 bits and id 0 stands for none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace qorven {

using BlockId = uint32_t;
inline constexpr BlockId kNoBlock = 0;

// `kChain` is the field that links destroyed records for reuse.
template <class Record, BlockId Record::*kChain>
class IdPool {
 public:
  // Makes room for `count` creations; false when memory or ids run out.
  bool reserve(std::size_t count) { return has_room(count) || grow(count); }

  // A value-initialised record; room for it must have been reserved.
  BlockId create() {
    BlockId id = recycled_;
    if (id != kNoBlock) {
      recycled_ = (*this)[id].*kChain;
      --recycled_count_;
    } else {
      id = static_cast<BlockId>(used_++);
    }
    (*this)[id] = Record{};
    return id;
  }

  void destroy(BlockId id) {
    (*this)[id].*kChain = recycled_;
    recycled_ = id;
    ++recycled_count_;
  }

  void release_all() {
    std::vector<std::unique_ptr<Record[]>>().swap(chunks_);
    used_ = 1;
    recycled_ = kNoBlock;
    recycled_count_ = 0;
  }

  Record& operator[](BlockId id) { return chunks_[id >> kChunkShift][id & kChunkMask]; }
  const Record& operator[](BlockId id) const { return chunks_[id >> kChunkShift][id & kChunkMask]; }

  std::size_t bytes() const { return capacity() * sizeof(Record); }

 private:
  static constexpr unsigned kChunkShift = 8;
  static constexpr std::size_t kChunkRecords = std::size_t{1} << kChunkShift;
  static constexpr BlockId kChunkMask = kChunkRecords - 1;
  static constexpr std::size_t kMostRecords = std::size_t{1} << 32;

  std::size_t capacity() const { return chunks_.size() << kChunkShift; }
  bool has_room(std::size_t count) const { return capacity() + recycled_count_ >= used_ + count; }

  // Out of line, so that reserve stays one compare where there is room.
  [[gnu::noinline]] bool grow(std::size_t count) {
    while (!has_room(count)) {
      if (capacity() >= kMostRecords)
        return false;
      try {
        chunks_.push_back(std::make_unique<Record[]>(kChunkRecords));
      } catch (const std::bad_alloc&) {
        return false;
      }
    }
    return true;
  }

  std::vector<std::unique_ptr<Record[]>> chunks_;
  std::size_t used_ = 1;  // ids handed out so far; record 0 stays unused, all zero
  BlockId recycled_ = kNoBlock;
  std::size_t recycled_count_ = 0;
};

}  // namespace qorven
