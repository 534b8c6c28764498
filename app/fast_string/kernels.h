// The kernels, written once over a vector type and instantiated per
// instruction set by kernels_sse2.cpp and kernels_avx2.cpp. Internal
// linkage: each file's instances are compiled for its own instruction set.
//
// No kernel touches a byte outside what it is given, except the string
// scans, which read whole aligned vectors: those never cross into another
// page than the bytes they must read.
#ifndef TAVIX_FAST_STRING_KERNELS_IMPL_H
#define TAVIX_FAST_STRING_KERNELS_IMPL_H

#include <immintrin.h>
#include <stdint.h>

#include "string_kernels.h"

namespace tavix::fast_string {
namespace {

typedef uint64_t Unaligned64 __attribute__((may_alias, aligned(1)));
typedef uint32_t Unaligned32 __attribute__((may_alias, aligned(1)));
typedef uint16_t Unaligned16 __attribute__((may_alias, aligned(1)));

using Bytes = unsigned char;

// Below 16 bytes: two overlapping scalar moves of the largest width that fits.
inline void move_under_16(Bytes* destination, const Bytes* source, size_t length) {
  if (length >= 8) {
    uint64_t head = *reinterpret_cast<const Unaligned64*>(source);
    uint64_t tail = *reinterpret_cast<const Unaligned64*>(source + length - 8);
    *reinterpret_cast<Unaligned64*>(destination) = head;
    *reinterpret_cast<Unaligned64*>(destination + length - 8) = tail;
  } else if (length >= 4) {
    uint32_t head = *reinterpret_cast<const Unaligned32*>(source);
    uint32_t tail = *reinterpret_cast<const Unaligned32*>(source + length - 4);
    *reinterpret_cast<Unaligned32*>(destination) = head;
    *reinterpret_cast<Unaligned32*>(destination + length - 4) = tail;
  } else if (length >= 2) {
    uint16_t head = *reinterpret_cast<const Unaligned16*>(source);
    uint16_t tail = *reinterpret_cast<const Unaligned16*>(source + length - 2);
    *reinterpret_cast<Unaligned16*>(destination) = head;
    *reinterpret_cast<Unaligned16*>(destination + length - 2) = tail;
  } else if (length == 1) {
    *destination = *source;
  }
}

// Below one vector of V: 16-byte halves when V is wider.
template <class V>
inline void move_under_vector(Bytes* destination, const Bytes* source, size_t length) {
  if (V::kSize > 16 && length >= 16) {
    __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + length - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), head);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + length - 16), tail);
    return;
  }
  move_under_16(destination, source, length);
}

// Four consecutive vectors, loaded together before any is stored.
template <class V>
struct Four {
  typename V::Vector a, b, c, d;
};

template <class V>
inline Four<V> load_four(const Bytes* at) {
  constexpr size_t W = V::kSize;
  return {V::load(at), V::load(at + W), V::load(at + 2 * W), V::load(at + 3 * W)};
}

template <class V>
inline void store_four(Bytes* at, const Four<V>& four) {
  constexpr size_t W = V::kSize;
  V::store(at, four.a);
  V::store(at + W, four.b);
  V::store(at + 2 * W, four.c);
  V::store(at + 3 * W, four.d);
}

template <class V>
inline void store_four_aligned(Bytes* at, const Four<V>& four) {
  constexpr size_t W = V::kSize;
  V::store_aligned(at, four.a);
  V::store_aligned(at + W, four.b);
  V::store_aligned(at + 2 * W, four.c);
  V::store_aligned(at + 3 * W, four.d);
}

// Up to eight vectors: everything is loaded before anything is stored, so
// the ranges may overlap either way.
template <class V>
inline void move_up_to_8(Bytes* destination, const Bytes* source, size_t length) {
  constexpr size_t W = V::kSize;
  if (length < W) {
    move_under_vector<V>(destination, source, length);
  } else if (length <= 2 * W) {
    auto a = V::load(source), b = V::load(source + length - W);
    V::store(destination, a);
    V::store(destination + length - W, b);
  } else if (length <= 4 * W) {
    auto a = V::load(source), b = V::load(source + W);
    auto c = V::load(source + length - 2 * W), d = V::load(source + length - W);
    V::store(destination, a);
    V::store(destination + W, b);
    V::store(destination + length - 2 * W, c);
    V::store(destination + length - W, d);
  } else {
    auto head = load_four<V>(source), tail = load_four<V>(source + length - 4 * W);
    store_four<V>(destination, head);
    store_four<V>(destination + length - 4 * W, tail);
  }
}

// More than eight vectors, front to back, with aligned stores. Safe when
// the destination lies below the source: each step loads its four vectors
// before it stores them, and stores only below what later steps load. The
// head and tail are loaded first and stored last.
template <class V>
void move_forward(Bytes* destination, const Bytes* source, size_t length) {
  constexpr size_t W = V::kSize;
  auto head = V::load(source);
  auto tail = load_four<V>(source + length - 4 * W);
  size_t offset = W - (reinterpret_cast<uintptr_t>(destination) & (W - 1));
  for (; offset < length - 4 * W; offset += 4 * W)
    store_four_aligned<V>(destination + offset, load_four<V>(source + offset));
  store_four<V>(destination + length - 4 * W, tail);
  V::store(destination, head);
}

// The mirror image, back to front, for a destination above the source.
template <class V>
void move_backward(Bytes* destination, const Bytes* source, size_t length) {
  constexpr size_t W = V::kSize;
  auto head = load_four<V>(source);
  auto tail = V::load(source + length - W);
  size_t end = length - (reinterpret_cast<uintptr_t>(destination + length) & (W - 1));
  for (; end > 4 * W; end -= 4 * W)
    store_four_aligned<V>(destination + end - 4 * W, load_four<V>(source + end - 4 * W));
  store_four<V>(destination, head);
  V::store(destination + length - W, tail);
}

template <class V>
void* copy(void* destination, const void* source, size_t length) {
  auto* to = static_cast<Bytes*>(destination);
  const auto* from = static_cast<const Bytes*>(source);
  if (length <= 8 * V::kSize)
    move_up_to_8<V>(to, from, length);
  else
    move_forward<V>(to, from, length);
  return destination;
}

template <class V>
void* move(void* destination, const void* source, size_t length) {
  auto* to = static_cast<Bytes*>(destination);
  const auto* from = static_cast<const Bytes*>(source);
  if (length <= 8 * V::kSize) {
    move_up_to_8<V>(to, from, length);
    return destination;
  }
  // Unsigned distance: at least the length means no overlap that a
  // front-to-back pass could spoil.
  if (static_cast<size_t>(to - from) >= length)
    return copy<V>(destination, source, length);
  move_backward<V>(to, from, length);
  return destination;
}

template <class V>
void* fill(void* destination, int value, size_t length) {
  constexpr size_t W = V::kSize;
  auto* to = static_cast<Bytes*>(destination);
  auto byte = static_cast<Bytes>(value);
  if (length < W) {
    uint64_t pattern = 0x0101010101010101ull * byte;
    Bytes spread[32];
    for (size_t i = 0; i < 4; ++i)
      reinterpret_cast<Unaligned64*>(spread)[i] = pattern;
    move_under_vector<V>(to, spread, length);
    return destination;
  }
  auto vector = V::splat(byte);
  if (length <= 4 * W) {
    V::store(to, vector);
    V::store(to + length - W, vector);
    if (length > 2 * W) {
      V::store(to + W, vector);
      V::store(to + length - 2 * W, vector);
    }
    return destination;
  }
  Four<V> four{vector, vector, vector, vector};
  V::store(to, vector);
  size_t offset = W - (reinterpret_cast<uintptr_t>(to) & (W - 1));
  for (; offset + 4 * W < length; offset += 4 * W)
    store_four_aligned<V>(to + offset, four);
  store_four<V>(to + length - 4 * W, four);
  return destination;
}

inline int byte_difference(const Bytes* left, const Bytes* right, size_t at) {
  return static_cast<int>(left[at]) - static_cast<int>(right[at]);
}

template <class V>
int compare(const void* left_bytes, const void* right_bytes, size_t length) {
  constexpr size_t W = V::kSize;
  const auto* left = static_cast<const Bytes*>(left_bytes);
  const auto* right = static_cast<const Bytes*>(right_bytes);
  if (length < W) {
    // Scalar words, overlapping at the end; the first differing byte is
    // the lowest set byte of the difference.
    size_t offset = 0;
    for (; offset + 8 <= length; offset += 8) {
      uint64_t difference = *reinterpret_cast<const Unaligned64*>(left + offset) ^
                            *reinterpret_cast<const Unaligned64*>(right + offset);
      if (difference != 0)
        return byte_difference(left, right, offset + __builtin_ctzll(difference) / 8);
    }
    for (; offset < length; ++offset)
      if (left[offset] != right[offset])
        return byte_difference(left, right, offset);
    return 0;
  }
  size_t offset = 0;
  for (; offset + W <= length; offset += W) {
    uint32_t differ = V::differ_mask(V::load(left + offset), V::load(right + offset));
    if (differ != 0)
      return byte_difference(left, right, offset + __builtin_ctz(differ));
  }
  if (offset < length) {
    offset = length - W;
    uint32_t differ = V::differ_mask(V::load(left + offset), V::load(right + offset));
    if (differ != 0)
      return byte_difference(left, right, offset + __builtin_ctz(differ));
  }
  return 0;
}

// The aligned vector that holds the first byte of `text`.
template <class V>
inline const Bytes* aligned_start(const char* text) {
  return reinterpret_cast<const Bytes*>(reinterpret_cast<uintptr_t>(text) & ~(V::kSize - 1));
}

template <class V>
size_t length(const char* text) {
  constexpr size_t W = V::kSize;
  const Bytes* block = aligned_start<V>(text);
  auto zero = V::splat(0);
  unsigned skip = static_cast<unsigned>(reinterpret_cast<const Bytes*>(text) - block);
  uint32_t found = V::equal_mask(V::load_aligned(block), zero) >> skip;
  if (found != 0)
    return __builtin_ctz(found);
  block += W;
  // Single vectors up to a four-vector boundary, then four at a time: a
  // four-vector block never crosses a page either.
  while ((reinterpret_cast<uintptr_t>(block) & (4 * W - 1)) != 0) {
    found = V::equal_mask(V::load_aligned(block), zero);
    if (found != 0)
      return static_cast<size_t>(block - reinterpret_cast<const Bytes*>(text)) +
             __builtin_ctz(found);
    block += W;
  }
  for (;; block += 4 * W) {
    auto a = V::load_aligned(block), b = V::load_aligned(block + W),
         c = V::load_aligned(block + 2 * W), d = V::load_aligned(block + 3 * W);
    if (V::equal_mask(V::min(V::min(a, b), V::min(c, d)), zero) == 0)
      continue;
    const Bytes* part = block;
    decltype(a) parts[] = {a, b, c, d};
    for (auto vector : parts) {
      found = V::equal_mask(vector, zero);
      if (found != 0)
        return static_cast<size_t>(part - reinterpret_cast<const Bytes*>(text)) +
               __builtin_ctz(found);
      part += W;
    }
  }
}

template <class V>
char* find_char(const char* text, int character) {
  constexpr size_t W = V::kSize;
  auto wanted = static_cast<Bytes>(character);
  const Bytes* block = aligned_start<V>(text);
  auto zero = V::splat(0), target = V::splat(wanted);
  unsigned skip = static_cast<unsigned>(reinterpret_cast<const Bytes*>(text) - block);
  auto stops = [&](const Bytes* at) {
    auto vector = V::load_aligned(at);
    return V::equal_mask(vector, zero) | V::equal_mask(vector, target);
  };
  uint32_t found = stops(block) >> skip << skip;
  while (found == 0) {
    block += W;
    found = stops(block);
  }
  const Bytes* stop = block + __builtin_ctz(found);
  return *stop == wanted ? const_cast<char*>(reinterpret_cast<const char*>(stop)) : nullptr;
}

template <class V>
constexpr Kernels kernels_of() {
  return Kernels{copy<V>, move<V>, fill<V>, compare<V>, length<V>, find_char<V>};
}

}  // namespace
}  // namespace tavix::fast_string

#endif
