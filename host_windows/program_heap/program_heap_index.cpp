#include "program_heap_index.h"

namespace qorven {
namespace {

// The large tree's first block is the last leaf of the class order.
constexpr std::size_t kLargeLeaf = ClassOrder::kLeaves - 1;
constexpr uint64_t kSmallestBlock = kBlockHeaderBytes + 16;

HeapFit fit_at(uint64_t order, BlockId node) {
  return HeapFit{header_of_order(order), region_of_order(order), node};
}

}  // namespace

// Checked against the region's bounds before the header is read, so that a
// stale entry of a region given back is never followed.
bool ProgramHeapIndex::reads_free(uint64_t order, uint64_t least, uint64_t most) const {
  uint32_t region = region_of_order(order);
  uint64_t header = header_of_order(order);
  const Span& span = spans_[region];
  if (span.end == 0 || header < span.base || header >= span.end ||
      span.end - header < kSmallestBlock)
    return false;
  const program_heap_block* block = block_at(header);
  uint64_t size = block->size;
  uint64_t room = span.end - header - kBlockHeaderBytes;
  // A block handed out gets the header after it rewritten: that one must lie
  // wholly inside the region too.
  bool fits_region = size <= room && (size == room || room - size >= kSmallestBlock);
  return block->tag == kProgramHeapTag && block->in_use == 0 && size % 16 == 0 && size >= least &&
         size <= most && fits_region;
}

HeapFit ProgramHeapIndex::add_region(uint32_t region, uint64_t base, uint64_t end) {
  spans_[region] = Span{base, end};
  ++regions_in_use_;
  addresses_.add_region(region, base, end);
  add_block(base, region);
  BlockId node = list(region, base, end - base - kBlockHeaderBytes);
  return fit_at(fit_order(region, base), node);
}

void ProgramHeapIndex::release_region(uint32_t region) {
  RegionSet gone;
  gone.set(region);
  addresses_.erase_regions(gone);
  region_gone(region);
}

// Where every region goes, as at exit, nothing needs sorting out.
void ProgramHeapIndex::forget_regions(const RegionSet& gone) {
  if (gone.none())
    return;
  if (gone.count() == regions_in_use_) {
    regions_in_use_ = 0;
    return release_all();
  }
  addresses_.erase_regions(gone);
  for (uint32_t region = 0; region < kProgramHeapRegions; ++region) {
    if (!gone.test(region))
      continue;
    uint64_t from = fit_order(region, 0);
    uint64_t to = fit_order(region + 1, 0);
    large_.erase_orders(from, to);
    // The pages may come back as a later region with their old headers.
    for (std::size_t at = 0; at < classes_.size(); ++at) {
      classes_[at].erase_orders(from, to);
      show_class_first(at);
    }
    region_gone(region);
  }
  show_large_first();
}

// Class entries of the region stay behind; its empty span makes them stale.
void ProgramHeapIndex::region_gone(uint32_t region) {
  spans_[region] = Span{};
  if (--regions_in_use_ == 0)
    release_all();
}

HeapFit ProgramHeapIndex::first_fit(uint64_t size) {
  return size > kLargestClassed ? large_fit(size) : classed_fit(size);
}

// A stale front earlier than every current block is dropped and the search
// runs again. Every current block of `size` bytes or more is listed at or
// after the classes searched, so a free block of enough bytes still at the
// earliest place is the first fit, whichever class that entry came from.
HeapFit ProgramHeapIndex::classed_fit(uint64_t size) {
  for (;;) {
    std::size_t node = order_.first_from(class_of(size));
    uint64_t order = order_.order(node);
    FreeEntry large = order_.leaf(kLargeLeaf);
    if (order == large.order) {
      if (large.node == kNoBlock)
        return HeapFit{};
      if (reads_free(order, size, ~uint64_t{0}))
        return fit_at(order, large.node);
      forget_large(large.node);
      continue;
    }
    if (reads_free(order, size, kLargestClassed))
      return fit_at(order, kNoBlock);
    std::size_t stale = order_.leaf_below(node);
    classes_[stale].drop_first();
    show_class_first(stale);
  }
}

// The tree is exact, so its blocks need no look in the address set; only a
// header overwritten since can fail the check, and that block is forgotten
// rather than handed out.
HeapFit ProgramHeapIndex::large_fit(uint64_t size) {
  for (;;) {
    FreeEntry first = large_.first_fit(size);
    if (first.node == kNoBlock)
      return HeapFit{};
    if (reads_free(first.order, size, ~uint64_t{0}))
      return fit_at(first.order, first.node);
    forget_large(first.node);
  }
}

void ProgramHeapIndex::forget_large(BlockId node) {
  large_.erase(node);
  show_large_first();
}

// A large block's rest comes in its place in first-fit order, so the tree
// node moves to the rest instead of leaving and coming back.
void ProgramHeapIndex::hand_out(const HeapFit& fit, uint64_t available, uint64_t rest_header,
                                uint64_t rest) {
  uint64_t fit_place = fit_order(fit.region, fit.header);
  if (rest != 0)
    add_block(rest_header, fit.region);
  if (fit.node != kNoBlock && rest > kLargestClassed) {
    uint64_t rest_place = fit_order(fit.region, rest_header);
    large_.move(fit.node, rest_place, rest);
    if (order_.leaf(kLargeLeaf).order == fit_place)
      order_.set(kLargeLeaf, FreeEntry{rest_place, fit.node});
    return;
  }
  // The rest comes right after the fit in first-fit order. Listed first, it
  // climbs the class order only up to where the fit stands, and the fit's
  // leaving puts it there.
  if (rest != 0)
    list_classed(fit_order(fit.region, rest_header), rest);
  if (fit.node == kNoBlock) {
    leave_class(fit_place, available);
  } else {
    large_.erase(fit.node);
    if (order_.leaf(kLargeLeaf).order == fit_place)
      show_large_first();
  }
}

BlockId ProgramHeapIndex::list(uint32_t region, uint64_t header, uint64_t size) {
  uint64_t order = fit_order(region, header);
  if (size <= kLargestClassed) {
    list_classed(order, size);
    return kNoBlock;
  }
  BlockId node = large_.insert(order, size);
  if (order < order_.leaf(kLargeLeaf).order)
    order_.set(kLargeLeaf, FreeEntry{order, node});
  return node;
}

void ProgramHeapIndex::list_classed(uint64_t order, uint64_t size) {
  std::size_t at = class_of(size);
  classes_[at].add(
      order, [this, size](uint64_t entry) { return reads_free(entry, size, size); },
      [](uint64_t entry) { __builtin_prefetch(block_at(header_of_order(entry))); });
  show_class_first(at);
}

void ProgramHeapIndex::unlist(uint32_t region, uint64_t header, uint64_t size) {
  uint64_t order = fit_order(region, header);
  if (size <= kLargestClassed)
    return leave_class(order, size);
  BlockId node =
      order_.leaf(kLargeLeaf).order == order ? order_.leaf(kLargeLeaf).node : large_.find(order);
  if (node == kNoBlock)
    return;
  large_.erase(node);
  if (order_.leaf(kLargeLeaf).order == order)
    show_large_first();
}

void ProgramHeapIndex::leave_class(uint64_t order, uint64_t size) {
  std::size_t at = class_of(size);
  classes_[at].leave(order);
  show_class_first(at);
}

// The class order's leaf is the class's front, stale or not.
void ProgramHeapIndex::show_class_first(std::size_t at) {
  uint64_t first = classes_[at].first();
  if (order_.leaf(at).order != first)
    order_.set(at, FreeEntry{first, kNoBlock});
}

void ProgramHeapIndex::show_large_first() {
  FreeEntry first = large_.first();
  if (!(order_.leaf(kLargeLeaf) == first))
    order_.set(kLargeLeaf, first);
}

std::size_t ProgramHeapIndex::bytes() const {
  std::size_t total = addresses_.bytes() + large_.bytes();
  for (const FreeClass& free_class : classes_)
    total += free_class.bytes();
  return total;
}

void ProgramHeapIndex::release_all() {
  addresses_.release_all();
  large_.release_all();
  for (FreeClass& free_class : classes_)
    free_class.release_all();
  order_ = ClassOrder{};
  spans_ = {};
}

}  // namespace qorven
