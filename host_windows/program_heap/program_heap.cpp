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

// A block the index knows of, in its region.
struct Located {
  program_heap_block* block;
  uint32_t region;
};

// Whether `header` could start a block of region `region`: inside it, on a
// 16-byte boundary, with room for a header and 16 bytes.
bool block_place(const program_heap_region& region, uint64_t header) {
  return header >= region.base && header < region_end(region) && header % 16 == 0 &&
         region_end(region) - header >= kSmallestSplit;
}

// The block's own size and links, and its neighbours' links back to it, must
// agree; nothing is done through a header that has been overwritten.
bool header_intact(const program_heap_region& region, const program_heap_block* block) {
  uint64_t header = address_of(block);
  if (block->tag != kProgramHeapTag || block->in_use > 1 ||
      block->size > region_end(region) - header - kHeader)
    return false;
  const program_heap_block* next = block->next;
  if (next != following(region, header + kHeader + block->size))
    return false;
  if (next != nullptr && (!block_place(region, address_of(next)) || next->prev != block))
    return false;
  const program_heap_block* prev = block->prev;
  if (header == region.base)
    return prev == nullptr;
  return prev != nullptr && block_place(region, address_of(prev)) &&
         address_of(prev) + kSmallestSplit <= header && prev->next == block &&
         header - address_of(prev) - kHeader == prev->size;
}

std::optional<Located> locate(const program_heap* heap, const void* payload) {
  uint64_t address = address_of(payload);
  if (address < kHeader)
    return std::nullopt;
  uint64_t header = address - kHeader;
  // The header is read once the index has placed the block; fetching it now
  // overlaps its miss with the index's own.
  __builtin_prefetch(block_at(header));
  uint32_t region = heap->index.find(header);
  if (region == ProgramHeapIndex::kNoRegion)
    return std::nullopt;
  program_heap_block* block = block_at(header);
  __builtin_prefetch(block->prev);
  __builtin_prefetch(block->next);
  if (!header_intact(heap->regions[region], block))
    return std::nullopt;
  return Located{block, region};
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

void* hand_out(program_heap* heap, const HeapFit& fit, uint64_t size) {
  program_heap_block* block = block_at(fit.header);
  uint64_t available = block->size;
  uint64_t rest = split_rest(available, size);
  uint64_t rest_header = fit.header + kHeader + size;
  if (rest != 0) {
    program_heap_block* after =
        following(heap->regions[fit.region], fit.header + kHeader + available);
    // Every line the split writes, asked for at once.
    __builtin_prefetch(block_at(rest_header), 1);
    __builtin_prefetch(after, 1);
    heap->index.prefetch_find(rest_header, fit.region);
    write_header(block_at(rest_header), rest, after, block);
    if (after != nullptr)
      after->prev = block_at(rest_header);
    block->next = block_at(rest_header);
    block->size = size;
  }
  block->in_use = 1;
  heap->index.hand_out(fit, available, rest_header, rest);
  return block + 1;
}

std::optional<uint32_t> lowest_empty_region(const program_heap* heap) {
  for (uint32_t region = 0; region < kProgramHeapRegions; ++region) {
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

// Pages the index cannot key (beyond the user address space of x86-64) are
// given back at once.
void* take_pages(program_heap* heap, uint64_t pages) {
  void* base = heap->allocate_pages(pages);
  if (base != nullptr && address_of(base) + pages * kProgramHeapPageSize > kAddressLimit) {
    heap->release_pages(base, pages);
    return nullptr;
  }
  return base;
}

HeapFit add_region(program_heap* heap, uint64_t size) {
  std::optional<uint32_t> empty = lowest_empty_region(heap);
  if (!empty)
    return HeapFit{};
  uint64_t growth = growth_pages(heap);
  // size + header + a page less one stays in 64 bits under kProgramHeapLargest.
  uint64_t need = (size + kHeader + kProgramHeapPageSize - 1) / kProgramHeapPageSize;
  if (!reserve_region_split(heap, size, growth, need))
    return HeapFit{};
  uint64_t pages = std::max(growth, need);
  void* base = take_pages(heap, pages);
  if (base == nullptr && growth > need) {
    pages = need;
    base = take_pages(heap, pages);
  }
  if (base == nullptr)
    return HeapFit{};
  // The region's block bits are a 128th of its size: asked for only once the
  // pages are granted, so that a request the system refuses costs nothing.
  if (!heap->index.reserve_region(pages * kProgramHeapPageSize)) {
    heap->release_pages(base, pages);
    return HeapFit{};
  }
  program_heap_region& region = heap->regions[*empty];
  region = program_heap_region{address_of(base), pages};
  write_header(block_at(region.base), pages * kProgramHeapPageSize - kHeader, nullptr, nullptr);
  return heap->index.add_region(*empty, region.base, region_end(region));
}

// The free block after `block` can be folded into it only if its own size
// and links check out, since the fold writes to the block after it.
bool next_mergeable(const program_heap_region& region, const program_heap_block* block) {
  const program_heap_block* next = block->next;
  if (next == nullptr || next->in_use != 0)
    return false;
  uint64_t header = address_of(next);
  return next->tag == kProgramHeapTag && next->size <= region_end(region) - header - kHeader &&
         next->next == following(region, header + kHeader + next->size) &&
         (next->next == nullptr || block_place(region, address_of(next->next)));
}

bool prev_mergeable(const program_heap_block* block) {
  const program_heap_block* prev = block->prev;
  return prev != nullptr && prev->in_use == 0 && prev->tag == kProgramHeapTag;
}

// Folds the block that follows `kept` into it: `size` is the sum.
void merge_headers(const program_heap_region& region, program_heap_block* kept, uint64_t size) {
  program_heap_block* after = following(region, address_of(kept) + kHeader + size);
  kept->size = size;
  kept->next = after;
  if (after != nullptr)
    after->prev = kept;
}

// Frees a located block in use, merging it with its free neighbours, the
// next one first, and gives its region back when nothing else is left there.
int release_block(program_heap* heap, const Located& freed) {
  program_heap_region& region = heap->regions[freed.region];
  ProgramHeapIndex& index = heap->index;
  program_heap_block* block = freed.block;
  program_heap_block* next = next_mergeable(region, block) ? block->next : nullptr;
  program_heap_block* prev = prev_mergeable(block) ? block->prev : nullptr;
  uint64_t own = block->size;
  uint64_t next_size = next != nullptr ? next->size : 0;
  uint64_t prev_size = prev != nullptr ? prev->size : 0;
  uint64_t size = own + (next != nullptr ? kHeader + next_size : 0) +
                  (prev != nullptr ? kHeader + prev_size : 0);
  if (!index.reserve_free(size))
    return -1;
  block->in_use = 0;
  program_heap_block* first = block;
  if (next != nullptr)
    merge_headers(region, block, own + kHeader + next_size);
  if (prev != nullptr) {
    merge_headers(region, prev, size);
    first = prev;
  }
  // A folded header's bytes would still read as a free block to an index
  // entry left behind for it; its tag goes, so that they never do.
  if (next != nullptr)
    next->tag = 0;
  if (prev != nullptr)
    block->tag = 0;
  if (next != nullptr) {
    index.unlist(freed.region, address_of(next), next_size);
    index.remove_block(address_of(next), freed.region);
  }
  if (prev != nullptr) {
    index.unlist(freed.region, address_of(prev), prev_size);
    index.remove_block(address_of(block), freed.region);
  }
  if (address_of(first) == region.base && first->next == nullptr &&
      heap->release_pages(first, region.pages) == 0) {
    region = program_heap_region{};
    index.release_region(freed.region);
    return 0;
  }
  index.list(freed.region, address_of(first), size);
  return address_of(first) == region.base && first->next == nullptr ? -1 : 0;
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
  HeapFit fit = heap->index.first_fit(block_size);
  if (fit.header != 0 && !reserve_split(heap, block_at(fit.header)->size, block_size))
    return nullptr;
  if (fit.header == 0)
    fit = add_region(heap, block_size);
  if (fit.header == 0)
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
  std::optional<Located> located = locate(heap, payload);
  if (!located || located->block->in_use != 1)
    return nullptr;
  if (size == 0) {
    release_block(heap, *located);
    return nullptr;
  }
  uint64_t old_size = located->block->size;
  if (old_size >= size)
    return payload;
  void* moved = program_heap_alloc(heap, size);
  if (moved == nullptr)
    return nullptr;
  std::memcpy(moved, payload, old_size);
  // The allocation took a free block and the copy stayed inside it, so the
  // old block is where it was located, its header as it was.
  release_block(heap, *located);
  return moved;
}

int program_heap_free(program_heap* heap, void* payload) {
  if (payload == nullptr)
    return 0;
  std::optional<Located> located = locate(heap, payload);
  if (!located || located->block->in_use != 1)
    return -1;
  return release_block(heap, *located);
}

int program_heap_cleanup(program_heap* heap) {
  int result = 0;
  RegionSet gone;
  for (uint32_t index = 0; index < kProgramHeapRegions; ++index) {
    program_heap_region& region = heap->regions[index];
    if (region.base == 0)
      continue;
    if (heap->release_pages(block_at(region.base), region.pages) != 0) {
      result = -1;
      continue;
    }
    region = program_heap_region{};
    gone.set(index);
  }
  heap->index.forget_regions(gone);
  return result;
}

program_heap_block* find_block(program_heap* heap, const void* payload, std::size_t* region_index) {
  std::optional<Located> located = locate(heap, payload);
  if (!located)
    return nullptr;
  if (region_index != nullptr)
    *region_index = located->region;
  return located->block;
}

}  // namespace qorven
