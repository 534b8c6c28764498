// The vector kernels against newlib's own functions, byte for byte, over
// every length from 0 to 300 and every alignment 0 to 63 of both pointers,
// and at the edge of a page that cannot be read.
#include "string_kernels.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
void* newlib_memcpy(void*, const void*, size_t);
void* newlib_memmove(void*, const void*, size_t);
void* newlib_memset(void*, int, size_t);
int newlib_memcmp(const void*, const void*, size_t);
size_t newlib_strlen(const char*);
char* newlib_strchr(const char*, int);
}

namespace {

using tavix::fast_string::Kernels;

constexpr size_t kLongest = 300;
constexpr size_t kAlignments = 64;
// Room for any alignment and length, and guard bytes on both sides.
constexpr size_t kArea = 2 * kAlignments + kLongest + 64;

struct KernelSet {
  const char* name;
  const Kernels* kernels;
  bool needs_avx2;
};

class StringKernels : public testing::TestWithParam<KernelSet> {
 protected:
  void SetUp() override {
    if (GetParam().needs_avx2 && !tavix::fast_string::cpu_features().avx2)
      GTEST_SKIP() << "the processor has no AVX2";
  }
  const Kernels& kernels() const { return *GetParam().kernels; }
};

// Bytes without zeros, so that strings end only where a test puts the end.
std::vector<unsigned char> pattern(size_t size, unsigned seed) {
  std::vector<unsigned char> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<unsigned char>(1 + (i * 131 + seed * 17 + (i >> 3)) % 255);
  return bytes;
}

TEST_P(StringKernels, CopyMatchesNewlib) {
  auto source = pattern(kArea, 1), before = pattern(kArea, 2), ours = before, theirs = before;
  for (size_t length = 0; length <= kLongest; ++length)
    for (size_t from = 0; from < kAlignments; ++from)
      for (size_t to = 0; to < kAlignments; ++to) {
        ours = theirs = before;
        void* result = kernels().copy(ours.data() + to, source.data() + from, length);
        newlib_memcpy(theirs.data() + to, source.data() + from, length);
        ASSERT_EQ(result, ours.data() + to);
        ASSERT_EQ(ours, theirs) << "length " << length << " from " << from << " to " << to;
      }
}

// Overlapping moves, the destination below and above the source by up to 64
// bytes at every alignment of the source.
TEST_P(StringKernels, OverlappingMoveMatchesNewlib) {
  auto before = pattern(kArea + kAlignments, 3), ours = before, theirs = before;
  for (size_t length = 0; length <= kLongest; ++length)
    for (size_t from = kAlignments; from < 2 * kAlignments; ++from)
      for (size_t to = from - kAlignments; to <= from + kAlignments; ++to) {
        ours = theirs = before;
        void* result = kernels().move(ours.data() + to, ours.data() + from, length);
        newlib_memmove(theirs.data() + to, theirs.data() + from, length);
        ASSERT_EQ(result, ours.data() + to);
        ASSERT_EQ(ours, theirs) << "length " << length << " from " << from << " to " << to;
      }
}

TEST_P(StringKernels, FillMatchesNewlib) {
  auto before = pattern(kArea, 4), ours = before, theirs = before;
  for (int byte : {0, 0xA5, 0x1FF})
    for (size_t length = 0; length <= kLongest; ++length)
      for (size_t to = 0; to < kAlignments; ++to) {
        ours = theirs = before;
        void* result = kernels().fill(ours.data() + to, byte, length);
        newlib_memset(theirs.data() + to, byte, length);
        ASSERT_EQ(result, ours.data() + to);
        ASSERT_EQ(ours, theirs) << "byte " << byte << " length " << length << " to " << to;
      }
}

// Equal ranges, and a difference at the first, a middle and the last byte,
// with bytes on both sides of 0x80 (the sign of the result comes from
// unsigned bytes).
TEST_P(StringKernels, CompareMatchesNewlib) {
  auto left = pattern(kArea, 5), right = pattern(kArea, 6);
  for (size_t length = 0; length <= kLongest; ++length)
    for (size_t a = 0; a < kAlignments; ++a)
      for (size_t b = 0; b < kAlignments; ++b) {
        std::memcpy(right.data() + b, left.data() + a, length);
        ASSERT_EQ(kernels().compare(left.data() + a, right.data() + b, length), 0);
        if (length == 0)
          continue;
        for (size_t at : {size_t{0}, length / 2, length - 1}) {
          unsigned char kept = right[b + at];
          right[b + at] = static_cast<unsigned char>(kept ^ 0x80);
          ASSERT_EQ(kernels().compare(left.data() + a, right.data() + b, length),
                    newlib_memcmp(left.data() + a, right.data() + b, length))
              << "length " << length << " a " << a << " b " << b << " at " << at;
          right[b + at] = kept;
        }
      }
}

TEST_P(StringKernels, LengthAndFindMatchNewlib) {
  auto before = pattern(kArea, 7), bytes = before;
  for (size_t length = 0; length <= kLongest; ++length)
    for (size_t at = 0; at < kAlignments; ++at) {
      bytes = before;
      char* text = reinterpret_cast<char*>(bytes.data() + at);
      text[length] = '\0';
      ASSERT_EQ(kernels().length(text), newlib_strlen(text)) << length << " at " << at;
      // Present at the start, in the middle, at the end; absent; the end.
      for (int wanted : {int{static_cast<unsigned char>(text[0])},
                         int{static_cast<unsigned char>(text[length / 2])},
                         int{static_cast<unsigned char>(text[length > 0 ? length - 1 : 0])}, 0,
                         0x100 + static_cast<unsigned char>(text[0]), 0xFF})
        ASSERT_EQ(kernels().find_char(text, wanted), newlib_strchr(text, wanted))
            << "length " << length << " at " << at << " wanted " << wanted;
    }
}

// Long ranges at odd alignments, overlapping moves among them.
TEST_P(StringKernels, LargeRangesMatchNewlib) {
  constexpr size_t kLarge = 70000;
  for (size_t length : {size_t{4095}, size_t{4096}, size_t{4097}, size_t{65539}})
    for (size_t from : {size_t{0}, size_t{1}, size_t{33}})
      for (size_t to : {size_t{0}, size_t{7}, size_t{32}}) {
        auto source = pattern(kLarge, 8);
        auto ours = pattern(kLarge, 9), theirs = ours;
        kernels().copy(ours.data() + to, source.data() + from, length);
        newlib_memcpy(theirs.data() + to, source.data() + from, length);
        ASSERT_EQ(ours, theirs) << "copy " << length;
        kernels().fill(ours.data() + from, 0x5A, length);
        newlib_memset(theirs.data() + from, 0x5A, length);
        ASSERT_EQ(ours, theirs) << "fill " << length;
        ours = theirs = pattern(kLarge, 10);
        kernels().move(ours.data() + to + 100, ours.data() + from, length);
        newlib_memmove(theirs.data() + to + 100, theirs.data() + from, length);
        ASSERT_EQ(ours, theirs) << "move up " << length;
        kernels().move(ours.data() + from, ours.data() + to + 100, length);
        newlib_memmove(theirs.data() + from, theirs.data() + to + 100, length);
        ASSERT_EQ(ours, theirs) << "move down " << length;
      }
}

// Three pages, the outer two unreadable: whatever touches a byte outside
// the middle one faults.
class GuardedPage {
 public:
  GuardedPage() : size_(static_cast<size_t>(sysconf(_SC_PAGESIZE))) {
    void* area = mmap(nullptr, 3 * size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(area, MAP_FAILED);
    area_ = static_cast<unsigned char*>(area);
    EXPECT_EQ(mprotect(area_ + size_, size_, PROT_READ | PROT_WRITE), 0);
    std::memset(area_ + size_, 'x', size_);
  }
  ~GuardedPage() { munmap(area_, 3 * size_); }
  unsigned char* begin() const { return area_ + size_; }
  unsigned char* end() const { return area_ + 2 * size_; }

 private:
  size_t size_;
  unsigned char* area_;
};

TEST_P(StringKernels, NothingReadsOrWritesPastThePage) {
  GuardedPage page;
  for (size_t length = 0; length <= kLongest; ++length) {
    // Ranges that end at the page's end and ranges that start at its start.
    unsigned char* last = page.end() - length;
    unsigned char* first = page.begin();
    kernels().fill(last, 'y', length);
    kernels().copy(first, last, length);
    kernels().move(first + 1, first, length);
    kernels().move(last, last - 1, length);
    kernels().compare(last, first, length);
    // A string whose end is the page's last byte, and one at its start.
    std::memset(page.begin(), 'x', page.end() - page.begin());
    page.end()[-1] = '\0';
    char* text = reinterpret_cast<char*>(page.end() - 1 - length);
    EXPECT_EQ(kernels().length(text), length);
    EXPECT_EQ(kernels().find_char(text, 'z'), nullptr);
    EXPECT_EQ(kernels().find_char(text, 0), text + length);
    page.begin()[length] = '\0';
    EXPECT_EQ(kernels().length(reinterpret_cast<char*>(page.begin())), length);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, StringKernels,
    testing::Values(KernelSet{"sse2", &tavix::fast_string::kSse2Kernels, false},
                    KernelSet{"avx2", &tavix::fast_string::kAvx2Kernels, true}),
    [](const testing::TestParamInfo<KernelSet>& info) { return info.param.name; });

}  // namespace
