// Thousands of damaged copies of the example through the ELF library in one
// process: every one is refused with a LoadError or laid out and relocated,
// and nothing reads or writes outside the file or the memory it was given
// (the sanitizer trees check that). A fixed seed keeps the cases the same.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "application.h"
#include "elf_file.h"
#include "load_error.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes example_bytes() {
  std::ifstream in(TAVIX_EXAMPLE_PATH, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Zeroed pages for the image, as a host gives them.
class Pages {
 public:
  explicit Pages(uint64_t size)
      : size_(size),
        memory_(mmap(nullptr, size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {}
  ~Pages() {
    if (memory_ != MAP_FAILED)
      munmap(memory_, size_);
  }
  Pages(const Pages&) = delete;
  Pages& operator=(const Pages&) = delete;
  uint8_t* data() const { return memory_ != MAP_FAILED ? static_cast<uint8_t*>(memory_) : nullptr; }

 private:
  uint64_t size_;
  void* memory_;
};

// What a host would run: true if the file was accepted.
bool prepare(const Bytes& bytes, std::string& refusal) {
  try {
    tavix::elf::ElfFile file = tavix::elf::check_elf_file(bytes);
    tavix::elf::ImageLayout layout = tavix::elf::image_layout(file);
    Pages pages(layout.size());
    if (pages.data() == nullptr)
      return false;
    uint64_t import = reinterpret_cast<uint64_t>(&refusal);
    tavix::elf::PreparedApplication prepared = tavix::elf::prepare_application(
        file, layout, pages.data(), [import](std::string_view) { return import; });
    uint64_t start = reinterpret_cast<uint64_t>(pages.data());
    EXPECT_TRUE(prepared.entry >= start && prepared.entry < start + layout.size());
    for (const tavix::elf::PageProtection& run : prepared.protections)
      EXPECT_TRUE(run.start >= start && run.end <= start + layout.size() && run.start <= run.end);
    return true;
  } catch (const tavix::elf::LoadError& error) {
    refusal = error.what();
    return false;
  }
}

TEST(ElfMutation, TheExampleItselfIsAccepted) {
  std::string refusal;
  EXPECT_TRUE(prepare(example_bytes(), refusal)) << refusal;
}

// Where the damage goes: the ELF and program headers with the tables after
// them (hash, symbols, strings, relocations), or anywhere in the file.
struct Region {
  const char* name;
  uint64_t length;  // 0: the whole file
  int flips;        // bytes changed in each copy
};

TEST(ElfMutation, DamagedCopiesAreRefusedOrPrepared) {
  const Bytes example = example_bytes();
  ASSERT_GT(example.size(), 4096u);
  std::mt19937_64 random(20261221);
  int accepted = 0;
  for (const Region& region : {Region{"headers and tables", 4096, 1},
                               Region{"headers and tables", 4096, 8}, Region{"anywhere", 0, 16}}) {
    uint64_t length = region.length != 0 ? region.length : example.size();
    for (int copy = 0; copy < 1500; ++copy) {
      Bytes damaged = example;
      for (int flip = 0; flip < region.flips; ++flip)
        damaged[random() % length] = static_cast<uint8_t>(random());
      std::string refusal;
      if (prepare(damaged, refusal))
        ++accepted;
      else
        EXPECT_FALSE(refusal.empty()) << region.name << ", copy " << copy;
    }
  }
  // Most damage to the headers is refused; a count of 0 would mean the
  // example itself no longer passes.
  EXPECT_GT(accepted, 0);
}

// Cut copies, each length up to the headers' end, then spread over the
// segments' file bytes, which are all needed: refused. (Past them lie only
// section headers and debug data.)
TEST(ElfMutation, CopiesCutInsideTheSegmentsAreRefused) {
  const Bytes example = example_bytes();
  uint64_t data_end = 0;
  for (const tavix::elf::ProgramHeader& segment : tavix::elf::check_elf_file(example).segments)
    if (segment.p_type == tavix::elf::kSegmentLoad)
      data_end = std::max(data_end, segment.p_offset + segment.p_filesz);
  for (uint64_t length = 0; length < data_end; length += length < 4096 ? 1 : 997) {
    Bytes cut(example.begin(), example.begin() + static_cast<long>(length));
    std::string refusal;
    EXPECT_FALSE(prepare(cut, refusal)) << "cut at " << length;
  }
}

// A loadable segment whose type was changed is left out of the image: what
// the entry, the dynamic section or a relocation's value points into would
// be unmapped, so such a file is refused rather than run into a fault.
TEST(ElfMutation, ALoadableSegmentTurnedIntoAnotherTypeIsRefused) {
  const Bytes example = example_bytes();
  const tavix::elf::ElfFile file = tavix::elf::check_elf_file(example);
  uint64_t header_offset = 0;
  std::memcpy(&header_offset, example.data() + 32, sizeof header_offset);
  int loads = 0;
  for (size_t index = 0; index < file.segments.size(); ++index) {
    if (file.segments[index].p_type != tavix::elf::kSegmentLoad)
      continue;
    ++loads;
    for (uint32_t type : {0u /* PT_NULL */, 4u /* PT_NOTE */}) {
      Bytes changed = example;
      std::memcpy(changed.data() + header_offset + index * sizeof(tavix::elf::ProgramHeader), &type,
                  sizeof type);
      std::string refusal;
      EXPECT_FALSE(prepare(changed, refusal)) << "segment " << index << " made type " << type;
    }
  }
  EXPECT_GE(loads, 2);
}

}  // namespace
