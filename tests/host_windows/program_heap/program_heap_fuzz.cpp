// libFuzzer target: the input is a sequence of heap calls, run in lockstep on
// the indexed heap and on the plain first-fit walk; any difference aborts.
// To fuzz for longer than the fixed-seed test does, in a clang tree or in a
// plain g++ one (which builds this with clang++):
//   ninja -C build program_heap_fuzz && build/tests-bin/program_heap_fuzz -max_len=4096 \
//     -create_missing_dirs=1 -max_total_time=3600 build/program_heap_corpus
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "program_heap.h"
#include "program_heap_lockstep.h"

namespace qorven::test {
namespace {

// Room for every region size, small enough that zeroing stays quick.
constexpr uint64_t kArenaPages = 16384;
constexpr uint64_t kArenaBytes = kArenaPages * kProgramHeapPageSize;
// The walk's cost grows with the blocks; past this many, calls that hand out
// blocks give one back instead, which keeps every input quick.
constexpr std::size_t kMostLive = 512;

// The input read front to back; past its end every byte reads as zero.
class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ == size_; }
  uint64_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint64_t word() {
    uint64_t high = byte();
    return high << 8 | byte();
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Sizes no heap may hand out, and the whole arena give or take a byte.
uint64_t extreme_size(uint64_t pick) {
  const uint64_t sizes[] = {kProgramHeapLargest - 15, kProgramHeapLargest, kProgramHeapLargest + 1,
                            uint64_t{1} << 40,        ~uint64_t{0} - 15,   ~uint64_t{0},
                            kArenaBytes - 32,         kArenaBytes - 31};
  return sizes[pick % std::size(sizes)];
}

// The payload of a whole region of each growth size, and 16 bytes either side.
uint64_t region_filling_size(uint64_t pick) {
  uint64_t pages = uint64_t{16} << (pick % 7);
  return pages * kProgramHeapPageSize - kBlockHeaderBytes + 16 * (pick / 7 % 3) - 16;
}

uint64_t request_size(Input& in) {
  uint64_t kind = in.byte();
  uint64_t pick = in.byte();
  switch (kind % 8) {
    case 0:
      return pick % 17;
    case 1:
      return 1 + pick;
    case 2:
      // Across the largest size class, a page's payload and a page.
      return ProgramHeapIndex::kLargestClassed - 128 + pick;
    case 3:
      return 1 + (pick << 8 | in.byte());
    case 4:
      return region_filling_size(pick);
    case 5:
      return 65536 + ((pick << 8 | in.byte()) << 6);
    case 6:
      return 16 * pick + 4096 * in.byte();
    default:
      return extreme_size(pick);
  }
}

void allocate_zeroed(Input& in, HeapPair& heaps) {
  uint64_t kind = in.byte();
  uint64_t first = in.byte();
  uint64_t second = in.byte();
  switch (kind % 4) {
    case 0:
      return heaps.calloc(first % 8, request_size(in));
    case 1:
      return heaps.calloc(1 + (first << 8 | second), in.byte() % 64);
    case 2:
      // Products just inside 64 bits, and just past them, wrapped to little.
      return heaps.calloc(1 + first, ~uint64_t{0} / (1 + first) + second % 4);
    default:
      // Powers of two whose product wraps, some of them to small sizes.
      return heaps.calloc((uint64_t{1} << (first % 64)) + second % 4,
                          uint64_t{1} << (in.byte() % 64));
  }
}

// A forged header outside both arenas, whose payload no heap may accept.
void* foreign_payload() {
  alignas(16) static std::array<unsigned char, 64> foreign = [] {
    std::array<unsigned char, 64> bytes{};
    program_heap_block header{16, nullptr, nullptr, kProgramHeapTag, 1};
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
  }();
  return foreign.data() + kBlockHeaderBytes;
}

void* freed_pointer(uint64_t pick, const HeapPair& heaps) {
  const std::vector<void*>& freed = heaps.freed();
  if (freed.empty())
    return nullptr;
  void* pointer = freed[pick % freed.size()];
  return heaps.handed_out(pointer) ? nullptr : pointer;
}

// Inside a live payload or its header: never a payload itself.
void* interior_pointer(uint64_t kind, uint64_t pick, const HeapPair& heaps) {
  if (heaps.live().empty())
    return nullptr;
  const LiveBlock& block = heaps.live()[pick % heaps.live().size()];
  char* payload = static_cast<char*>(block.real);
  uint64_t steps = block.size / 16;
  switch (kind % 4) {
    case 0:
      return payload + 8;
    case 1:
      // Up to the payload's end, where the next header may start.
      return payload + (steps == 0 ? 8 : 16 * (1 + pick / 256 % steps));
    case 2:
      return payload - kBlockHeaderBytes;
    default:
      return payload - 16;
  }
}

// A pointer that is not a live payload: null, freed, interior or foreign.
void* suspect(Input& in, const HeapPair& heaps) {
  uint64_t kind = in.byte();
  uint64_t pick = in.word();
  void* pointer = nullptr;
  switch (kind % 4) {
    case 0:
      return nullptr;
    case 1:
      pointer = freed_pointer(pick, heaps);
      break;
    case 2:
      pointer = interior_pointer(kind / 4, pick, heaps);
      break;
  }
  return pointer != nullptr ? pointer : foreign_payload();
}

// From now on the k-th page request is refused when bit k % 8 of one byte is
// set, or when it asks for more than `most_pages`; the k-th release fails
// when bit k % 8 of another byte is set.
PageRefusals scripted_refusals(uint64_t refused, uint64_t failed, uint64_t most_pages) {
  auto calls = std::make_shared<std::array<uint64_t, 2>>();
  return PageRefusals{[=](uint64_t pages) {
                        return pages > most_pages || (refused >> ((*calls)[0]++ % 8) & 1) != 0;
                      },
                      [=] { return (failed >> ((*calls)[1]++ % 8) & 1) != 0; }};
}

void script_pages(Input& in, HeapPair& heaps) {
  uint64_t refused = in.byte();
  uint64_t failed = in.byte();
  uint64_t most_pages = in.byte();
  if (most_pages == 0)
    most_pages = ~uint64_t{0};
  heaps.refuse([=] { return scripted_refusals(refused, failed, most_pages); });
}

std::size_t pick_live(Input& in, const HeapPair& heaps) {
  return in.word() % heaps.live().size();
}

// Up to 256 blocks of one size: a few bytes reach a full region table.
void allocate_many(Input& in, HeapPair& heaps) {
  uint64_t count = 1 + in.byte();
  uint64_t size = request_size(in);
  for (uint64_t i = 0; i < count && heaps.live().size() < kMostLive; ++i)
    heaps.alloc(size);
}

void look_up(Input& in, HeapPair& heaps) {
  bool live = in.byte() % 2 == 0 && !heaps.live().empty();
  heaps.find(live ? heaps.live()[pick_live(in, heaps)].real : suspect(in, heaps));
}

enum class Call {
  kAlloc,
  kAllocMany,
  kFree,
  kRealloc,
  kCalloc,
  kFreePointer,
  kReallocPointer,
  kFind,
  kCleanup,
  kScriptPages
};

// One byte picks the call; the common ones own more of its values.
constexpr std::array<Call, 16> kCalls = {
    Call::kAlloc,  Call::kAlloc,       Call::kAlloc,       Call::kAllocMany,
    Call::kFree,   Call::kFree,        Call::kRealloc,     Call::kRealloc,
    Call::kCalloc, Call::kFreePointer, Call::kFreePointer, Call::kReallocPointer,
    Call::kFind,   Call::kFind,        Call::kCleanup,     Call::kScriptPages};

Call pick_call(Input& in, const HeapPair& heaps) {
  Call call = kCalls[in.byte() % kCalls.size()];
  bool takes_live = call == Call::kFree || call == Call::kRealloc;
  bool hands_out = call == Call::kAlloc || call == Call::kAllocMany || call == Call::kCalloc;
  if (takes_live && heaps.live().empty())
    return Call::kAlloc;
  if (hands_out && heaps.live().size() >= kMostLive)
    return Call::kFree;
  return call;
}

void one_call(Input& in, HeapPair& heaps) {
  switch (pick_call(in, heaps)) {
    case Call::kAlloc:
      return heaps.alloc(request_size(in));
    case Call::kAllocMany:
      return allocate_many(in, heaps);
    case Call::kFree:
      return heaps.free(pick_live(in, heaps));
    case Call::kRealloc:
      return heaps.realloc(pick_live(in, heaps), in.byte() % 4 == 0 ? 0 : request_size(in));
    case Call::kCalloc:
      return allocate_zeroed(in, heaps);
    case Call::kFreePointer:
      return heaps.free_pointer(suspect(in, heaps));
    case Call::kReallocPointer:
      return heaps.realloc_pointer(suspect(in, heaps), request_size(in));
    case Call::kFind:
      return look_up(in, heaps);
    case Call::kCleanup:
      return heaps.cleanup();
    case Call::kScriptPages:
      return script_pages(in, heaps);
  }
}

// Every payload still live goes back, its canary checked on the way.
void give_everything_back(HeapPair& heaps) {
  while (!heaps.live().empty())
    heaps.free(heaps.live().size() - 1);
  heaps.compare_state();
  heaps.cleanup();
  heaps.compare_state();
}

// The lockstep reports a difference as a gtest failure; here it has to
// crash, so that libFuzzer stops and keeps the input.
class AbortOnFailure : public ::testing::EmptyTestEventListener {
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    // gtest's own printer has reported it by now.
    if (result.failed())
      std::abort();
  }
};

}  // namespace
}  // namespace qorven::test

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::testing::UnitTest::GetInstance()->listeners().Append(new qorven::test::AbortOnFailure);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace qorven::test;
  Input in(data, size);
  HeapPair heaps(kArenaPages);
  while (!in.empty()) {
    one_call(in, heaps);
    heaps.compare_state();
  }
  give_everything_back(heaps);
  return 0;
}
