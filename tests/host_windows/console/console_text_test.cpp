// How text is cut into system writes, and the style colours.
#include "console_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qorven {
namespace {

struct Write {
  std::size_t offset;
  uint32_t count;
  bool operator==(const Write&) const = default;
};

// Records each write by its offset into the text; never reads the bytes, so
// that texts longer than any buffer can be cut.
struct Recorder {
  const char* text;
  std::vector<uint32_t> answers;  // what each write reports; then all of it
  std::vector<Write> writes;
};

uint32_t record(void* context, const char* bytes, uint32_t count) {
  auto& recorder = *static_cast<Recorder*>(context);
  recorder.writes.push_back({static_cast<std::size_t>(bytes - recorder.text), count});
  const std::size_t call = recorder.writes.size() - 1;
  return call < recorder.answers.size() ? recorder.answers[call] : count;
}

struct PieceCase {
  const char* name;
  std::size_t length;
  std::vector<uint32_t> answers;
  std::vector<Write> writes;
};

TEST(ConsolePieces, EachWriteStartsWhereTheLastEnded) {
  constexpr uint32_t kMost = kConsolePieceBytes;
  const std::size_t huge = std::size_t{kMost} * 2 + 5;
  const PieceCase cases[] = {
      {"three bytes", 3, {}, {{0, 3}}},
      {"nothing", 0, {}, {}},
      {"exactly the largest piece", kMost, {}, {{0, kMost}}},
      {"two largest and a rest", huge, {}, {{0, kMost}, {kMost, kMost}, {2ull * kMost, 5}}},
      {"short writes go on", 10, {4, 5}, {{0, 10}, {4, 6}, {9, 1}}},
      {"a failed write stops", 10, {4, 0}, {{0, 10}, {4, 6}}},
      {"more than asked is taken as all", 10, {50}, {{0, 10}}},
  };
  static const char kText[] = "0123456789";
  for (const PieceCase& c : cases) {
    Recorder recorder{kText, c.answers, {}};
    console_write_pieces(kText, c.length, record, &recorder);
    EXPECT_EQ(recorder.writes, c.writes) << c.name;
  }
}

TEST(ConsoleStyles, SixAttributesAndNoMore) {
  const uint16_t expected[] = {0x07, 0x0B, 0x0D, 0x0C, 0x08, 0x0A};
  for (uint32_t style = 0; style < 6; ++style) {
    uint16_t attribute = 0;
    ASSERT_TRUE(console_style_attribute(style, &attribute));
    EXPECT_EQ(attribute, expected[style]) << style;
  }
  for (uint32_t style : {6u, 0xFFFFFFFFu}) {
    uint16_t attribute = 0x1234;
    EXPECT_FALSE(console_style_attribute(style, &attribute));
    EXPECT_EQ(attribute, 0x1234);
  }
}

}  // namespace
}  // namespace qorven
