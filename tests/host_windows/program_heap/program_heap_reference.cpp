/*
 * Keeps each region as a chain of blocks, a 32-byte header before each payload, that tiles the
 * region from its base to its end. alloc walks the regions by index and each chain by address,
 * takes the first free block that fits and asks for pages only when none does; take does the
 * splitting. free and realloc locate their block through find_block, which checks the chain as it
 * walks. free also merges neighbours, so a region with nothing in use is a single free block,
 * which is then released.
 */
#include "program_heap_reference.h"

#include <algorithm>
#include <cstring>

namespace qorven::test {
namespace {

constexpr uint64_t kHeader = 32;
constexpr uint64_t kPage = kProgramHeapPageSize;

void write_free_header(program_heap_block* block, uint64_t size, program_heap_block* next,
                       program_heap_block* prev) {
  block->size = size;
  block->next = next;
  block->prev = prev;
  // Eight bytes are copied so that in_use, right behind the four-byte tag, becomes zero too.
  const uint64_t word = kProgramHeapTag;
  std::memcpy(&block->tag, &word, sizeof word);
}

}  // namespace

void* ReferenceHeap::take(program_heap_block* block, uint64_t size) {
  // Needs size <= block->size, or the subtraction wraps. The 48 are a header and the smallest
  // payload of 16: taking 64 from 96 leaves 32, so the block keeps all 96.
  if (block->size - size >= 48) {
    program_heap_block* rest = block_at(address_of(block) + kHeader + size);
    write_free_header(rest, block->size - size - kHeader, block->next, block);
    if (block->next != nullptr)
      block->next->prev = rest;
    block->next = rest;
    block->size = size;
  }
  block->in_use = 1;
  return block + 1;
}

void* ReferenceHeap::alloc(uint64_t n) {
  // The largest n for which the sums below do not wrap: it rounds up to 2^64 - 4128, and adding 32
  // + 4095 gives 2^64 - 1.
  if (n == 0 || n > 18446744073709547473ull)
    return nullptr;
  if (allocate_pages_ == nullptr || release_pages_ == nullptr)
    return nullptr;
  uint64_t b = (n + 15) / 16 * 16;
  uint64_t g = 16;
  std::size_t empty = kProgramHeapRegions;
  for (std::size_t index = 0; index < kProgramHeapRegions; ++index) {
    program_heap_region& region = regions_[index];
    if (region.base == 0) {
      if (empty == kProgramHeapRegions)
        empty = index;
      continue;
    }
    // Doubles per region in use up to 1024, so five regions make it 512.
    if (g < 1024)
      g *= 2;
    for (program_heap_block* block = block_at(region.base); block != nullptr; block = block->next) {
      if (block->in_use == 0 && block->size >= b)
        return take(block, b);
    }
  }
  if (empty == kProgramHeapRegions)
    return nullptr;
  uint64_t d = (b + kHeader + kPage - 1) / kPage;
  uint64_t pages = std::max(g, d);
  void* base = allocate_pages_(pages);
  // A retry makes sense only if it asks for less: 40000 bytes need 10 pages.
  if (base == nullptr && g > d) {
    pages = d;
    base = allocate_pages_(pages);
  }
  if (base == nullptr)
    return nullptr;
  regions_[empty] = program_heap_region{address_of(base), pages};
  program_heap_block* block = block_at(address_of(base));
  write_free_header(block, pages * kPage - kHeader, nullptr, nullptr);
  return take(block, b);
}

void* ReferenceHeap::calloc(uint64_t count, uint64_t size) {
  if (size == 0)
    return alloc(0);
  if (count > UINT64_MAX / size)
    return nullptr;
  void* payload = alloc(count * size);
  if (payload != nullptr)
    std::memset(payload, 0, count * size);
  return payload;
}

program_heap_block* ReferenceHeap::find_block(const void* payload, std::size_t* region_index) {
  uint64_t p = address_of(payload);
  for (std::size_t index = 0; index < kProgramHeapRegions; ++index) {
    const program_heap_region& region = regions_[index];
    uint64_t end = region.base + region.pages * kPage;
    if (region.base == 0 || p < region.base + kHeader || p >= end)
      continue;
    for (program_heap_block* block = block_at(region.base);;) {
      uint64_t at = address_of(block);
      // Tested before the match, so damage earlier in the chain hides the blocks behind it.
      if (block->tag != kProgramHeapTag || block->size > end - at - kHeader)
        return nullptr;
      if (at + kHeader == p) {
        if (region_index != nullptr)
          *region_index = index;
        return block;
      }
      if (block->next == nullptr)
        break;
      uint64_t next = address_of(block->next);
      if (next != at + kHeader + block->size || next > end - kHeader)
        return nullptr;
      block = block->next;
    }
  }
  return nullptr;
}

int ReferenceHeap::free(void* payload) {
  if (payload == nullptr)
    return 0;
  std::size_t index = 0;
  program_heap_block* block = find_block(payload, &index);
  if (block == nullptr || block->in_use == 0)
    return -1;
  block->in_use = 0;
  program_heap_block* next = block->next;
  // The next block is folded in first, so that prev then absorbs the combined size.
  if (next != nullptr && next->in_use == 0) {
    block->size += next->size + kHeader;
    block->next = next->next;
    if (next->next != nullptr)
      next->next->prev = block;
  }
  program_heap_block* prev = block->prev;
  if (prev != nullptr && prev->in_use == 0) {
    prev->size += block->size + kHeader;
    prev->next = block->next;
    if (block->next != nullptr)
      block->next->prev = prev;
    block = prev;
  }
  if (block->prev != nullptr || block->next != nullptr)
    return 0;
  program_heap_region& region = regions_[index];
  // On refusal the region stays, its one block already free, and can serve later requests.
  if (release_pages_(block_at(region.base), region.pages) != 0)
    return -1;
  region = program_heap_region{};
  return 0;
}

void* ReferenceHeap::realloc(void* payload, uint64_t n) {
  if (payload == nullptr)
    return alloc(n);
  program_heap_block* block = find_block(payload, nullptr);
  if (block == nullptr || block->in_use == 0)
    return nullptr;
  if (n == 0) {
    free(payload);
    return nullptr;
  }
  if (block->size >= n)
    return payload;
  void* moved = alloc(n);
  if (moved == nullptr)
    return nullptr;
  // n exceeds the old size here, so the new block has room for all of it.
  std::memcpy(moved, payload, block->size);
  free(payload);
  return moved;
}

int ReferenceHeap::cleanup() {
  int result = 0;
  for (program_heap_region& region : regions_) {
    if (region.base == 0)
      continue;
    if (release_pages_(block_at(region.base), region.pages) != 0) {
      result = -1;
    } else {
      region = program_heap_region{};
    }
  }
  return result;
}

}  // namespace qorven::test
