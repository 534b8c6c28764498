#include "program_heap_index.h"

#include <algorithm>

namespace qorven {

void ProgramHeapIndex::add_region(std::size_t region, uint64_t base, uint64_t bytes) {
  constexpr uint64_t kHeader = 32;
  trees_[region].insert_after(pool_, kNoBlock, pool_.create(base, bytes - kHeader, false));
  add_span(Span{base, base + bytes, region});
  update_fit(region);
}

void ProgramHeapIndex::drop_region(std::size_t region) {
  trees_[region].clear(pool_);
  remove_span(region);
  update_fit(region);
  if (span_count_ == 0)
    pool_.release_all();
}

std::optional<BlockRef> ProgramHeapIndex::first_fit(uint64_t size) const {
  if (fit_[1] < size)
    return std::nullopt;
  std::size_t at = 1;
  while (at < kProgramHeapRegions) {
    at = fit_[2 * at] >= size ? 2 * at : 2 * at + 1;
  }
  std::size_t region = at - kProgramHeapRegions;
  return BlockRef{region, trees_[region].first_fit(pool_, size)};
}

std::optional<BlockAround> ProgramHeapIndex::find(uint64_t header) const {
  const Span* first = spans_.data();
  const Span* after =
      std::upper_bound(first, first + span_count_, header,
                       [](uint64_t at, const Span& span) { return at < span.base; });
  if (after == first)
    return std::nullopt;
  const Span& span = after[-1];
  if (header >= span.end)
    return std::nullopt;
  BlockNeighbours blocks = trees_[span.region].find(pool_, header);
  if (blocks.block == kNoBlock)
    return std::nullopt;
  return BlockAround{span.region, blocks};
}

void ProgramHeapIndex::add_free_block(std::size_t region, BlockId prev, uint64_t header,
                                      uint64_t size) {
  trees_[region].insert_after(pool_, prev, pool_.create(header, size, false));
  update_fit(region);
}

void ProgramHeapIndex::remove_block(std::size_t region, BlockId id) {
  trees_[region].erase(pool_, id);
  update_fit(region);
}

void ProgramHeapIndex::block_changed(std::size_t region, BlockId id) {
  trees_[region].refresh(pool_, id);
  update_fit(region);
}

void ProgramHeapIndex::update_fit(std::size_t region) {
  std::size_t at = kProgramHeapRegions + region;
  fit_[at] = trees_[region].largest_free(pool_);
  // Ancestors depend only on their children: stop where nothing changes.
  for (at /= 2; at >= 1; at /= 2) {
    uint64_t largest = std::max(fit_[2 * at], fit_[2 * at + 1]);
    if (fit_[at] == largest)
      return;
    fit_[at] = largest;
  }
}

void ProgramHeapIndex::add_span(const Span& span) {
  Span* first = spans_.data();
  Span* at = std::upper_bound(first, first + span_count_, span.base,
                              [](uint64_t base, const Span& other) { return base < other.base; });
  std::move_backward(at, first + span_count_, first + span_count_ + 1);
  *at = span;
  ++span_count_;
}

void ProgramHeapIndex::remove_span(std::size_t region) {
  Span* first = spans_.data();
  Span* last = first + span_count_;
  Span* at =
      std::find_if(first, last, [region](const Span& span) { return span.region == region; });
  if (at == last)
    return;
  std::move(at + 1, last, at);
  --span_count_;
}

}  // namespace qorven
