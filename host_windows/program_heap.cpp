#include "program_heap.h"

#include <algorithm>
#include <cstring>

namespace qorven {
namespace {

constexpr uint64_t kHeader = sizeof(program_heap_block);
// A split leaves a free block only if it can hold a header and 16 bytes.
constexpr uint64_t kSmallestSplit = kHeader + 16;
constexpr uint64_t kFirstGrowth = 16;
constexpr uint64_t kMostGrowth = 1024;

program_heap_block* block_at(uint64_t header) {
  return reinterpret_cast<program_heap_block*>(header);
}

uint64_t address_of(const void* pointer) {
  return reinterpret_cast<uint64_t>(pointer);
}

uint64_t region_end(const program_heap_region& region) {
  return region.base + region.pages * kProgramHeapPageSize;
}

// The header after a block, or null where the block ends its region.
program_heap_block* following(const program_heap_region& region, uint64_t header, uint64_t size) {
  uint64_t next = header + kHeader + size;
  return next == region_end(region) ? nullptr : block_at(next);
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

// The index is the authority on the blocks; a header that disagrees with it
// has been overwritten, and nothing is done through it.
bool header_intact(program_heap* heap, const BlockAround& around) {
  const BlockNode& node = heap->index.node(around.blocks.block);
  const program_heap_block* block = block_at(node.header);
  const program_heap_region& region = heap->regions[around.region];
  program_heap_block* prev = around.blocks.prev == kNoBlock
                                 ? nullptr
                                 : block_at(heap->index.node(around.blocks.prev).header);
  return block->tag == kProgramHeapTag && block->in_use == (node.in_use() ? 1u : 0u) &&
         block->size == node.size() && block->prev == prev &&
         block->next == following(region, node.header, node.size());
}

std::optional<BlockAround> locate(program_heap* heap, const void* payload) {
  uint64_t address = address_of(payload);
  if (address < kHeader)
    return std::nullopt;
  std::optional<BlockAround> around = heap->index.find(address - kHeader);
  if (!around || !header_intact(heap, *around))
    return std::nullopt;
  return around;
}

void* hand_out(program_heap* heap, const BlockRef& fit, uint64_t size) {
  const program_heap_region& region = heap->regions[fit.region];
  BlockNode& node = heap->index.node(fit.block);
  program_heap_block* block = block_at(node.header);
  uint64_t spare = node.size() - size;
  if (spare >= kSmallestSplit) {
    uint64_t rest_header = node.header + kHeader + size;
    program_heap_block* rest = block_at(rest_header);
    program_heap_block* after = following(region, node.header, node.size());
    write_header(rest, spare - kHeader, after, block);
    if (after != nullptr)
      after->prev = rest;
    block->next = rest;
    block->size = size;
    node.set(size, true);
    heap->index.block_changed(fit.region, fit.block);
    heap->index.add_free_block(fit.region, fit.block, rest_header, spare - kHeader);
  } else {
    node.set(node.size(), true);
    heap->index.block_changed(fit.region, fit.block);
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

std::optional<BlockRef> add_region(program_heap* heap, uint64_t size) {
  std::optional<std::size_t> empty = lowest_empty_region(heap);
  if (!empty)
    return std::nullopt;
  uint64_t growth = growth_pages(heap);
  // size + header + a page less one stays in 64 bits under kProgramHeapLargest.
  uint64_t need = (size + kHeader + kProgramHeapPageSize - 1) / kProgramHeapPageSize;
  uint64_t pages = std::max(growth, need);
  void* base = heap->allocate_pages(pages);
  if (base == nullptr && growth > need) {
    pages = need;
    base = heap->allocate_pages(pages);
  }
  if (base == nullptr)
    return std::nullopt;
  program_heap_region& region = heap->regions[*empty];
  region = program_heap_region{address_of(base), pages};
  uint64_t bytes = pages * kProgramHeapPageSize;
  write_header(block_at(region.base), bytes - kHeader, nullptr, nullptr);
  heap->index.add_region(*empty, region.base, bytes);
  return heap->index.first_fit(size);
}

// Folds the free block `absorbed`, which follows `kept`, into it.
void merge(program_heap* heap, std::size_t region_index, BlockId kept, BlockId absorbed) {
  const program_heap_region& region = heap->regions[region_index];
  BlockNode& node = heap->index.node(kept);
  uint64_t size = node.size() + kHeader + heap->index.node(absorbed).size();
  program_heap_block* block = block_at(node.header);
  program_heap_block* after = following(region, node.header, size);
  block->size = size;
  block->next = after;
  if (after != nullptr)
    after->prev = block;
  heap->index.remove_block(region_index, absorbed);
  node.set(size, false);
  heap->index.block_changed(region_index, kept);
}

bool is_free(program_heap* heap, BlockId id) {
  return id != kNoBlock && !heap->index.node(id).in_use();
}

int release_block(program_heap* heap, const BlockAround& around) {
  std::size_t region_index = around.region;
  BlockId freed = around.blocks.block;
  BlockNode& node = heap->index.node(freed);
  block_at(node.header)->in_use = 0;
  node.set(node.size(), false);
  heap->index.block_changed(region_index, freed);
  if (is_free(heap, around.blocks.next))
    merge(heap, region_index, freed, around.blocks.next);
  if (is_free(heap, around.blocks.prev))
    merge(heap, region_index, around.blocks.prev, freed);
  if (!heap->index.single_block(region_index))
    return 0;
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
  std::optional<BlockRef> fit = heap->index.first_fit(block_size);
  if (!fit)
    fit = add_region(heap, block_size);
  if (!fit)
    return nullptr;
  return hand_out(heap, *fit, block_size);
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
  std::optional<BlockAround> around = locate(heap, payload);
  if (!around)
    return nullptr;
  const BlockNode& node = heap->index.node(around->blocks.block);
  if (!node.in_use())
    return nullptr;
  if (size == 0) {
    release_block(heap, *around);
    return nullptr;
  }
  uint64_t old_size = node.size();
  if (old_size >= size)
    return payload;
  void* moved = program_heap_alloc(heap, size);
  if (moved == nullptr)
    return nullptr;
  std::memcpy(moved, payload, old_size);
  program_heap_free(heap, payload);
  return moved;
}

int program_heap_free(program_heap* heap, void* payload) {
  if (payload == nullptr)
    return 0;
  std::optional<BlockAround> around = locate(heap, payload);
  if (!around || !heap->index.node(around->blocks.block).in_use())
    return -1;
  return release_block(heap, *around);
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
  std::optional<BlockAround> around = locate(heap, payload);
  if (!around)
    return nullptr;
  if (region_index != nullptr)
    *region_index = around->region;
  return block_at(heap->index.node(around->blocks.block).header);
}

}  // namespace qorven
