// The walk over drive letters with drive sets laid out through fake queries.
#include <gtest/gtest.h>

#include <string>

#include "drives.h"
#include "volume_walk.h"

namespace qorven {
namespace {

// The letters whose size or flags cannot be read, and the type of each.
std::string NoMedia;
std::string NoFlags;

uint32_t fake_type(char letter) {
  return letter == 'F' ? 5 : 3;  // F: an optical drive, every other fixed
}

bool fake_total(char letter, uint64_t* total) {
  *total = 1000u * static_cast<uint64_t>(letter);
  return NoMedia.find(letter) == std::string::npos;
}

bool fake_flags(char letter, uint32_t* flags) {
  *flags = letter == 'F' ? 0x00080000 : 0;
  return NoFlags.find(letter) == std::string::npos;
}

constexpr VolumeQueries kFake{fake_type, fake_total, fake_flags};

uint32_t mask_of(const std::string& letters) {
  uint32_t mask = 0;
  for (const char letter : letters)
    mask |= 1u << (letter - 'A');
  return mask;
}

class VolumeWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Drives;
    saved_count_ = DriveCount;
  }
  void TearDown() override {
    Drives = saved_;
    DriveCount = saved_count_;
    NoMedia.clear();
    NoFlags.clear();
  }
  std::string letters() const {
    std::string found;
    for (uint32_t i = 0; i < DriveCount; ++i)
      found += Drives[i].letter;
    return found;
  }
  std::array<drive_record, kDriveLetters> saved_{};
  uint32_t saved_count_ = 0;
};

// A drive index is a position among the usable letters, not the letter.
TEST_F(VolumeWalk, OnlyUsableLettersInOrder) {
  struct Case {
    const char* mask;
    const char* no_media;
    const char* no_flags;
    const char* recorded;
  };
  const Case cases[] = {
      {"DEF", "E", "", "DF"},
      {"DF", "", "", "DF"},
      {"ACDF", "A", "C", "DF"},
      {"", "", "", ""},
      {"Z", "", "", "Z"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    NoMedia = c.no_media;
    NoFlags = c.no_flags;
    DriveCount = 7;
    volume_walk(mask_of(c.mask), kFake);
    EXPECT_EQ(letters(), c.recorded);
  }
}

TEST_F(VolumeWalk, RecordsOfTheDrives) {
  volume_walk(mask_of("DF") | 0xFC000000u, kFake);  // bits past Z name no letter
  ASSERT_EQ(DriveCount, 2u);
  EXPECT_STREQ(Drives[0].kind, "WIN");
  EXPECT_EQ(Drives[0].writable, 1);
  EXPECT_EQ(Drives[0].capacity, 1000u * 'D');
  EXPECT_STREQ(Drives[1].kind, "CDROM");
  EXPECT_EQ(Drives[1].writable, 0);
  EXPECT_EQ(Drives[1].current, 0);
  EXPECT_TRUE(drive_is_current(Drives[1], u"F:\\work"));
  EXPECT_FALSE(drive_is_current(Drives[0], u"F:\\work"));
}

}  // namespace
}  // namespace qorven
