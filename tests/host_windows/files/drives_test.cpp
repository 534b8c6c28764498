// Drive records from what the volume walk learns, and the current drive.
#include <gtest/gtest.h>

#include <cstring>

#include "drives.h"

namespace qorven {
namespace {

TEST(DriveMake, KindWritableCapacity) {
  struct Case {
    uint32_t type;
    uint32_t flags;
    const char* kind;
    uint8_t writable;
  };
  // Flag 0x00080000 alone decides `writable`: the last case sets all the other bits and stays
  // writable. Types 0 and 1 have no kind of their own and fall back to WIN.
  const Case cases[] = {
      {2, 0, "REMOV", 1}, {3, 0, "WIN", 1}, {4, 0, "NET", 1}, {5, 0x00080000, "CDROM", 0},
      {6, 0, "RAM", 1},   {0, 0, "WIN", 1}, {1, 0, "WIN", 1}, {3, 0xFFF7FFFF, "WIN", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const drive_record record = drive_make({'d', c.type, 67108864, c.flags});
    EXPECT_EQ(record.letter, 'D');
    EXPECT_STREQ(record.kind, c.kind);
    // The whole field is compared, so bytes after the name must be zero and not leftovers.
    for (size_t i = std::strlen(c.kind); i < sizeof record.kind; ++i)
      EXPECT_EQ(record.kind[i], 0);
    EXPECT_EQ(record.writable, c.writable);
    EXPECT_EQ(record.current, 0);
    EXPECT_EQ(record.reserved, 0u);
    EXPECT_EQ(record.capacity, 67108864u);
  }
}

TEST(DriveIsCurrent, LetterAndColon) {
  const drive_record f = drive_make({'F', 3, 1, 0});
  // A letter without its colon does not count, and neither does one that is not at the front.
  // U+0146 has 0x46, the code of 'F', as its low byte, so it would match if the character were
  // narrowed before comparing.
  const std::pair<const char16_t*, bool> cases[] = {
      {u"F:\\work", true}, {u"f:\\", true}, {u"F:", true},      {u"F", false},
      {u"D:\\", false},    {u"", false},    {u"\\\\F:", false}, {u"\u0146:", false},
  };
  for (const auto& [cwd, current] : cases)
    EXPECT_EQ(drive_is_current(f, cwd), current);
}

TEST(Drives, AppendStopsAtTwentySix) {
  const auto saved = Drives;
  const uint32_t saved_count = DriveCount;
  drives_clear();
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    drives_append(drive_make({letter, 3, 0, 0}));
  // A 27th record must be dropped without moving the count or overwriting Z.
  drives_append(drive_make({'A', 3, 0, 0}));
  EXPECT_EQ(DriveCount, 26u);
  EXPECT_EQ(Drives[25].letter, 'Z');
  Drives = saved;
  DriveCount = saved_count;
}

}  // namespace
}  // namespace qorven
