#include "program_heap.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace qorven {
namespace {

constexpr uint64_t kHeader = kBlockHeaderBytes;
// A split leaves a free block only if it can hold a header and 16 bytes.
constexpr uint64_t kSmallestSplit = kHeader + 16;
constexpr uint64_t kFirstGrowth = 16;
constexpr uint64_t kMostGrowth = 1024;

program_heap_block* block_at(uint64_t header) {
  return reinterpret_cast<program_heap_block*>(header);
}

const void* payload_header(uint64_t address) {
  return reinterpret_cast<const void*>(address - kBlockHeaderBytes);
}

uint64_t address_of(const void* pointer) {
  return reinterpret_cast<uint64_t>(pointer);
}

uint64_t region_end(const program_heap_region& region) {
  return region.base + region.pages * kProgramHeapPageSize;
}

// The header after a block, or null where the block ends its region.
program_heap_block* following(const program_heap_region& region, uint64_t end) {
  return end == region_end(region) ? nullptr : block_at(end);
}

// A fresh header is free: tag and in_use go in as one 64-bit store.
void write_header(program_heap_block* block, uint64_t size, program_heap_block* next,
                  program_heap_block* prev) {
  block->size = size;
  block->next = next;
  block->prev = prev;
  const uint64_t tag_and_free = kProgramHeapTag;
  std::memcpy(&block->tag, &tag_and_free, sizeof tag_and_free);
}

const program_heap_region& region_of(const program_heap* heap, const BlockRecord& record) {
  return heap->regions[record.region];
}

// The index is the authority on the blocks; a header that disagrees with it
// has been overwritten, and nothing is done through it.
bool header_intact(const program_heap* heap, BlockId id) {
  const BlockRecord& record = heap->index.record(id);
  const program_heap_block* block = block_at(record.header);
  program_heap_block* prev =
      record.prev == kNoBlock ? nullptr : block_at(heap->index.record(record.prev).header);
  return block->tag == kProgramHeapTag && block->in_use == (record.in_use() ? 1u : 0u) &&
         block->size == record.size() && block->prev == prev &&
         block->next == following(region_of(heap, record), record.end());
}

BlockId locate(const program_heap* heap, const void* payload) {
  uint64_t address = address_of(payload);
  if (address < kHeader)
    return kNoBlock;
  // The header is read once the index has found the block; fetching it now
  // overlaps its miss with the index's own.
  __builtin_prefetch(payload_header(address));
  BlockId id = heap->index.find(address - kHeader);
  if (id == kNoBlock)
    return kNoBlock;
  heap->index.prefetch_around(id);
  if (!header_intact(heap, id))
    return kNoBlock;
  return id;
}

// The payload left over when `size` bytes are taken from a block of
// `available`, or 0 where the block is handed out whole.
uint64_t split_rest(uint64_t available, uint64_t size) {
  uint64_t spare = available - size;
  return spare >= kSmallestSplit ? spare - kHeader : 0;
}

bool reserve_split(program_heap* heap, uint64_t available, uint64_t size) {
  uint64_t rest = split_rest(available, size);
  return rest == 0 || heap->index.reserve_free(rest);
}

void* hand_out(program_heap* heap, BlockId fit, uint64_t size) {
  const BlockRecord& record = heap->index.record(fit);
  program_heap_block* block = block_at(record.header);
  uint64_t rest = split_rest(record.size(), size);
  if (rest != 0) {
    uint64_t rest_header = record.header + kHeader + size;
    program_heap_block* after = following(region_of(heap, record), record.end());
    // Every line the split writes, asked for at once.
    __builtin_prefetch(block, 1);
    __builtin_prefetch(block_at(rest_header), 1);
    __builtin_prefetch(after, 1);
    heap->index.prefetch_around(fit);
    heap->index.prefetch_new_block(rest_header);
    write_header(block_at(rest_header), rest, after, block);
    if (after != nullptr)
      after->prev = block_at(rest_header);
    block->next = block_at(rest_header);
    block->size = size;
    heap->index.split_block(fit, size, rest_header, rest);
  } else {
    heap->index.set_block(fit, record.size(), true);
  }
  block->in_use = 1;
  return block + 1;
}

std::optional<std::size_t> lowest_empty_region(const program_heap* heap) {
  for (std::size_t region = 0; region < kProgramHeapRegions; ++region) {
    if (heap->regions[region].base == 0)
      return region;
  }
  return std::nullopt;
}

// 16 pages doubled for every region in use, up to 1024.
uint64_t growth_pages(const program_heap* heap) {
  uint64_t pages = kFirstGrowth;
  for (const program_heap_region& region : heap->regions) {
    if (region.base != 0 && pages < kMostGrowth)
      pages *= 2;
  }
  return pages;
}

// Room in the index for the split of a new region of either page count, so
// that nothing can fail once pages are taken.
bool reserve_region_split(program_heap* heap, uint64_t size, uint64_t growth, uint64_t need) {
  for (uint64_t pages : {std::max(growth, need), need}) {
    if (!reserve_split(heap, pages * kProgramHeapPageSize - kHeader, size))
      return false;
  }
  return true;
}

BlockId add_region(program_heap* heap, uint64_t size) {
  std::optional<std::size_t> empty = lowest_empty_region(heap);
  if (!empty)
    return kNoBlock;
  uint64_t growth = growth_pages(heap);
  // size + header + a page less one stays in 64 bits under kProgramHeapLargest.
  uint64_t need = (size + kHeader + kProgramHeapPageSize - 1) / kProgramHeapPageSize;
  if (!reserve_region_split(heap, size, growth, need))
    return kNoBlock;
  uint64_t pages = std::max(growth, need);
  void* base = heap->allocate_pages(pages);
  if (base == nullptr && growth > need) {
    pages = need;
    base = heap->allocate_pages(pages);
  }
  if (base == nullptr)
    return kNoBlock;
  program_heap_region& region = heap->regions[*empty];
  region = program_heap_region{address_of(base), pages};
  uint64_t bytes = pages * kProgramHeapPageSize;
  write_header(block_at(region.base), bytes - kHeader, nullptr, nullptr);
  return heap->index.add_region(*empty, region.base, bytes);
}

// Folds the free block that follows `kept` into it: `size` is the sum.
void merge_headers(const program_heap* heap, const BlockRecord& kept, uint64_t size) {
  program_heap_block* block = block_at(kept.header);
  program_heap_block* after = following(region_of(heap, kept), kept.header + kHeader + size);
  block->size = size;
  block->next = after;
  if (after != nullptr)
    after->prev = block;
}

bool is_free(const program_heap* heap, BlockId id) {
  return id != kNoBlock && !heap->index.record(id).in_use();
}

// Merges the freed block with its free neighbours, the next one first, and
// returns the block that holds them all.
BlockId merge(program_heap* heap, BlockId freed) {
  ProgramHeapIndex& index = heap->index;
  const BlockRecord& record = index.record(freed);
  BlockId first = freed;
  uint64_t size = record.size();
  BlockId next = record.next;
  BlockId prev = record.prev;
  if (is_free(heap, next)) {
    size += kHeader + index.record(next).size();
    merge_headers(heap, record, size);
    index.remove_block(next);
  }
  if (is_free(heap, prev)) {
    size += kHeader + index.record(prev).size();
    merge_headers(heap, index.record(prev), size);
    index.remove_block(freed);
    first = prev;
  }
  index.set_block(first, size, false);
  return first;
}

// The payload of the free block that freeing `id` leaves.
uint64_t merged_size(const program_heap* heap, BlockId id) {
  const BlockRecord& record = heap->index.record(id);
  uint64_t size = record.size();
  for (BlockId neighbour : {record.prev, record.next}) {
    if (is_free(heap, neighbour))
      size += kHeader + heap->index.record(neighbour).size();
  }
  return size;
}

int release_block(program_heap* heap, BlockId freed) {
  if (!heap->index.reserve_free(merged_size(heap, freed)))
    return -1;
  block_at(heap->index.record(freed).header)->in_use = 0;
  const BlockRecord& record = heap->index.record(merge(heap, freed));
  if (record.prev != kNoBlock || record.next != kNoBlock)
    return 0;
  std::size_t region_index = record.region;
  program_heap_region& region = heap->regions[region_index];
  if (heap->release_pages(block_at(region.base), region.pages) != 0)
    return -1;
  region = program_heap_region{};
  heap->index.drop_region(region_index);
  return 0;
}

}  // namespace

void program_heap_init(program_heap* heap, program_heap_allocate_pages allocate_pages,
                       program_heap_release_pages release_pages) {
  heap->allocate_pages = allocate_pages;
  heap->release_pages = release_pages;
}

void* program_heap_alloc(program_heap* heap, uint64_t size) {
  if (size == 0 || size > kProgramHeapLargest)
    return nullptr;
  if (heap->allocate_pages == nullptr || heap->release_pages == nullptr)
    return nullptr;
  uint64_t block_size = (size + 15) & ~uint64_t{15};
  // A new region and a split each add one block to the index.
  if (!heap->index.reserve(2))
    return nullptr;
  BlockId fit = heap->index.first_fit(block_size);
  if (fit != kNoBlock && !reserve_split(heap, heap->index.record(fit).size(), block_size))
    return nullptr;
  if (fit == kNoBlock)
    fit = add_region(heap, block_size);
  if (fit == kNoBlock)
    return nullptr;
  return hand_out(heap, fit, block_size);
}

void* program_heap_calloc(program_heap* heap, uint64_t count, uint64_t size) {
  if (size == 0)
    return nullptr;
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes))
    return nullptr;
  void* payload = program_heap_alloc(heap, bytes);
  if (payload != nullptr)
    std::memset(payload, 0, bytes);
  return payload;
}

void* program_heap_realloc(program_heap* heap, void* payload, uint64_t size) {
  if (payload == nullptr)
    return program_heap_alloc(heap, size);
  BlockId id = locate(heap, payload);
  if (id == kNoBlock || !heap->index.record(id).in_use())
    return nullptr;
  if (size == 0) {
    release_block(heap, id);
    return nullptr;
  }
  uint64_t old_size = heap->index.record(id).size();
  if (old_size >= size)
    return payload;
  void* moved = program_heap_alloc(heap, size);
  if (moved == nullptr)
    return nullptr;
  std::memcpy(moved, payload, old_size);
  // The allocation took a free block and the copy stayed inside it, so the
  // old block is as it was looked up.
  release_block(heap, id);
  return moved;
}

int program_heap_free(program_heap* heap, void* payload) {
  if (payload == nullptr)
    return 0;
  BlockId id = locate(heap, payload);
  if (id == kNoBlock || !heap->index.record(id).in_use())
    return -1;
  return release_block(heap, id);
}

int program_heap_cleanup(program_heap* heap) {
  int result = 0;
  for (std::size_t index = 0; index < kProgramHeapRegions; ++index) {
    program_heap_region& region = heap->regions[index];
    if (region.base == 0)
      continue;
    if (heap->release_pages(block_at(region.base), region.pages) != 0) {
      result = -1;
      continue;
    }
    region = program_heap_region{};
    heap->index.drop_region(index);
  }
  return result;
}

program_heap_block* find_block(program_heap* heap, const void* payload, std::size_t* region_index) {
  BlockId id = locate(heap, payload);
  if (id == kNoBlock)
    return nullptr;
  if (region_index != nullptr)
    *region_index = heap->index.record(id).region;
  return block_at(heap->index.record(id).header);
}

}  // namespace qorven
