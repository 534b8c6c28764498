#include "program_heap_index.h"

namespace qorven {
namespace {

// The large tree's first block is the last leaf of the class order.
constexpr std::size_t kLargeLeaf = ClassOrder::kLeaves - 1;

}  // namespace

BlockId ProgramHeapIndex::add_region(std::size_t region, uint64_t base, uint64_t bytes) {
  BlockId id = records_.create();
  BlockRecord& record = records_[id];
  record.header = base;
  record.set(bytes - kBlockHeaderBytes, false);
  record.region = static_cast<uint32_t>(region);
  addresses_.insert(records_, id);
  first_blocks_[region] = id;
  ++regions_in_use_;
  list(id);
  return id;
}

void ProgramHeapIndex::drop_region(std::size_t region) {
  BlockId id = first_blocks_[region];
  if (id == kNoBlock)
    return;
  while (id != kNoBlock) {
    BlockId next = records_[id].next;
    remove_block(id);
    id = next;
  }
  first_blocks_[region] = kNoBlock;
  if (--regions_in_use_ == 0)
    release_all();
}

BlockId ProgramHeapIndex::first_fit(uint64_t size) const {
  if (size <= kLargestClassed)
    return order_.first_from(class_of(size)).block;
  return large_.first_fit(size).block;
}

// A large block's rest comes in its place in first-fit order, so the tree
// node moves to the rest instead of leaving and coming back.
void ProgramHeapIndex::split_block(BlockId fit, uint64_t size, uint64_t rest_header,
                                   uint64_t rest) {
  if (records_[fit].size() <= kLargestClassed || rest <= kLargestClassed) {
    // The rest comes right after the fit in first-fit order. Listed first, it
    // climbs the class order only up to where the fit stands, and the fit's
    // leaving puts it there.
    Listing listing = listing_of(fit);
    records_[fit].set(size, true);
    list(insert_after(fit, rest_header, rest));
    unlist(listing);
    return;
  }
  Listing listing = listing_of(fit);
  records_[fit].set(size, true);
  BlockId id = insert_after(fit, rest_header, rest);
  Listing moved = listing_of(id);
  records_[id].large_node = listing.large_node;
  large_.move(listing.large_node, moved.entry, rest);
  if (same_place(order_.leaf(kLargeLeaf), listing.entry))
    order_.set(kLargeLeaf, moved.entry);
}

void ProgramHeapIndex::remove_block(BlockId id) {
  BlockRecord& record = records_[id];
  if (record.prev != kNoBlock)
    records_[record.prev].next = record.next;
  if (record.next != kNoBlock)
    records_[record.next].prev = record.prev;
  addresses_.erase(records_, id);
  bool was_free = !record.in_use();
  Listing listing = listing_of(id);
  record.set(0, true);  // no entry naming this record stands any more
  if (was_free)
    unlist(listing);
  records_.destroy(id);
}

void ProgramHeapIndex::set_block(BlockId id, uint64_t size, bool in_use) {
  BlockRecord& record = records_[id];
  bool was_free = !record.in_use();
  Listing listing = listing_of(id);
  record.set(size, in_use);
  if (was_free)
    unlist(listing);
  if (!in_use)
    list(id);
}

std::size_t ProgramHeapIndex::bytes() const {
  std::size_t total = records_.bytes() + addresses_.bytes() + large_.bytes();
  for (const FreeClass& free_class : classes_)
    total += free_class.bytes();
  return total;
}

// A free block of `size` bytes at `header`, right after block `prev`, not
// yet listed.
BlockId ProgramHeapIndex::insert_after(BlockId prev, uint64_t header, uint64_t size) {
  BlockId id = records_.create();
  BlockRecord& record = records_[id];
  BlockRecord& before = records_[prev];
  record.header = header;
  record.set(size, false);
  record.region = before.region;
  record.prev = prev;
  record.next = before.next;
  if (record.next != kNoBlock)
    records_[record.next].prev = id;
  before.next = id;
  addresses_.insert(records_, id);
  return id;
}

ProgramHeapIndex::Listing ProgramHeapIndex::listing_of(BlockId id) const {
  const BlockRecord& record = records_[id];
  return Listing{FreeEntry{fit_order(record.region, record.header), id}, record.size(),
                 record.large_node};
}

// The class order is touched only where a first block changes.
void ProgramHeapIndex::list(BlockId id) {
  BlockRecord& record = records_[id];
  Listing listing = listing_of(id);
  if (listing.size > kLargestClassed) {
    record.large_node = large_.insert(listing.entry, listing.size);
    if (earlier(listing.entry, order_.leaf(kLargeLeaf)))
      order_.set(kLargeLeaf, listing.entry);
    return;
  }
  std::size_t at = class_of(listing.size);
  classes_[at].add(records_, listing.size, listing.entry);
  if (earlier(listing.entry, order_.leaf(at)))
    order_.set(at, listing.entry);
}

// The record has already changed, so the block's old entry no longer stands.
void ProgramHeapIndex::unlist(const Listing& listing) {
  if (listing.size > kLargestClassed) {
    large_.erase(listing.large_node);
    if (same_place(order_.leaf(kLargeLeaf), listing.entry))
      order_.set(kLargeLeaf, large_.first());
    return;
  }
  std::size_t at = class_of(listing.size);
  classes_[at].remove(records_, listing.size, listing.entry);
  if (same_place(order_.leaf(at), listing.entry))
    order_.set(at, classes_[at].first());
}

void ProgramHeapIndex::release_all() {
  records_.release_all();
  addresses_.release_all();
  large_.release_all();
  for (FreeClass& free_class : classes_)
    free_class.release_all();
}

}  // namespace qorven
