// Kept page ranges in a short list, oldest first.
#include "program_heap_spares.h"

#include <algorithm>

namespace qorven {

namespace {

// Reuses kept page ranges by exact page count before asking for new ones, and evicts from the
// front when the array is full. Occupied places stay packed at the front, so the first zero base
// ends a scan and a nonzero last base means full.
void* base_of(const program_heap_region& range) {
  return reinterpret_cast<void*>(range.base);
}

// Closes the gap at `index`; the last place becomes empty.
void remove_at(program_heap_spares& spares, std::size_t index) {
  std::move(spares.ranges.begin() + index + 1, spares.ranges.end(), spares.ranges.begin() + index);
  // The shift leaves the last range twice: removing index 1 from A B C D gives A C D D until this
  // clears the end.
  spares.ranges.back() = program_heap_region{};
}

}  // namespace

void* spares_allocate(program_heap_spares& spares, uint64_t pages,
                      program_heap_allocate_pages allocate) {
  for (std::size_t i = 0; i < spares.ranges.size() && spares.ranges[i].base != 0; ++i) {
    if (spares.ranges[i].pages == pages) {
      void* base = base_of(spares.ranges[i]);
      remove_at(spares, i);
      return base;
    }
  }
  return allocate(pages);
}

int spares_release(program_heap_spares& spares, void* base, uint64_t pages,
                   program_heap_release_pages release) {
  if (spares.ranges.back().base != 0) {
    const program_heap_region& oldest = spares.ranges.front();
    // Released before it is unlisted, so a refusal leaves the list untouched.
    if (int refused = release(base_of(oldest), oldest.pages); refused != 0)
      return refused;
    remove_at(spares, 0);
  }
  // Always finds a place: the last one was empty or has just been cleared.
  auto empty = std::find_if(spares.ranges.begin(), spares.ranges.end(),
                            [](const program_heap_region& range) { return range.base == 0; });
  *empty = program_heap_region{reinterpret_cast<uint64_t>(base), pages};
  return 0;
}

int spares_release_all(program_heap_spares& spares, program_heap_release_pages release) {
  int result = 0;
  std::size_t i = 0;
  while (i < spares.ranges.size() && spares.ranges[i].base != 0) {
    if (release(base_of(spares.ranges[i]), spares.ranges[i].pages) != 0) {
      result = -1;
      ++i;
    } else {
      // `i` stays put because the next range has moved into this place.
      remove_at(spares, i);
    }
  }
  return result;
}

}  // namespace qorven
