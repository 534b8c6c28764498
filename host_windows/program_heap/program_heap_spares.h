// Page ranges the program heap gave back, kept for its next region of the
// same size. Around a steady live count a region is emptied and taken again
// often, and handing it to the system and asking again cost about 270 us of
// unmapping and page faults each time, where glibc reuses its break. A kept
// range comes back with what it held, not zeroed: the heap writes every
// header before it reads it and zeroes what calloc hands out itself.
#pragma once

#include <array>
#include <cstdint>

#include "program_heap.h"

namespace qorven {

inline constexpr std::size_t kProgramHeapSpareRanges = 4;

struct program_heap_spares {
  // Oldest first; base 0 marks the end.
  std::array<program_heap_region, kProgramHeapSpareRanges> ranges{};
};

// A kept range of exactly `pages`, else new pages from `allocate`.
void* spares_allocate(program_heap_spares& spares, uint64_t pages,
                      program_heap_allocate_pages allocate);
// Keeps the range; when every place is taken, the oldest kept range goes to
// `release` first. 0, or the nonzero result of a refused release, which
// leaves the given range with the caller and the kept ones as they were.
int spares_release(program_heap_spares& spares, void* base, uint64_t pages,
                   program_heap_release_pages release);
// Gives every kept range to `release`: 0, or -1 when one was refused (that
// one stays kept).
int spares_release_all(program_heap_spares& spares, program_heap_release_pages release);

}  // namespace qorven
