// UTF-8 paths to UTF-16 and names back, and the memory each wide path takes.
#include <gtest/gtest.h>

#include <string>

#include "files_state.h"
#include "utf.h"
#include "wide_path.h"
#include "wide_path_counter.h"

namespace qorven {
namespace {

using test::WidePathCounter;

// The counter is a member, so it takes over the allocator before SetUp and gives it back after
// TearDown. TearDown expects no wide path alive, so each WidePath a test makes has to go out of
// scope inside the test body. FsError is a global and is restored for the tests that follow.
class WidePathTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_error_ = FsError; }
  void TearDown() override {
    EXPECT_EQ(counter_.live(), 0);
    FsError = saved_error_;
  }
  WidePathCounter counter_;
  uint64_t saved_error_ = 0;
};

TEST_F(WidePathTest, ValidTextConverts) {
  const std::pair<const char*, std::u16string> cases[] = {
      {"", u""},
      {"C:/dir\\file.txt", u"C:/dir\\file.txt"},
      {"caf\xC3\xA9", u"caf\u00E9"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\uFFFF\U0010FFFF"},
  };
  for (const auto& [text, wide] : cases) {
    SCOPED_TRACE(text);
    // Preset to an error, so that a success which cleared FsError to zero would show as well.
    FsError = EFI_DEVICE_ERROR;
    WidePath path = fs_path(text);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::u16string(path.get()), wide);
    EXPECT_EQ(FsError, EFI_DEVICE_ERROR);  // success leaves it alone
  }
}

TEST_F(WidePathTest, InvalidTextIsRefused) {
  const char* cases[] = {
      "\x80",              // stray continuation
      "a\xC3",             // sequence cut by the end
      "\xC3(",             // missing continuation
      "\xC0\xAF",          // overlong slash
      "\xE0\x80\xAF",      // overlong, three bytes
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF8\x88\x80\x80\x80",
      "\xFF",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // Reset each round, or the error left by the previous text would satisfy the check below.
    FsError = 0;
    EXPECT_EQ(fs_path(text), nullptr);
    EXPECT_EQ(FsError, EFI_INVALID_PARAMETER);
  }
}

// A refusal is used up by the allocation it fails, so the search pattern needs one of its own.
TEST_F(WidePathTest, NoMemoryIsOutOfResources) {
  counter_.refuse(1);
  EXPECT_EQ(fs_path("file"), nullptr);
  EXPECT_EQ(FsError, EFI_OUT_OF_RESOURCES);
  counter_.refuse(1);
  EXPECT_EQ(fs_search_pattern(u"dir"), nullptr);
}

// Both paths are alive together, one allocation each, and the inner scope ends before the second
// count is taken.
TEST_F(WidePathTest, EveryPathIsCountedAndFreed) {
  {
    WidePath first = fs_path("one");
    WidePath second = fs_search_pattern(first.get());
    EXPECT_EQ(counter_.live(), 2);
  }
  EXPECT_EQ(counter_.live(), 0);
}

// A separator is added only when the path does not already end in either slash; a bare drive and
// an empty path get a backslash too.
TEST_F(WidePathTest, SearchPattern) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"dir", u"dir\\*"}, {u"dir/", u"dir/*"}, {u"dir\\", u"dir\\*"},
      {u"C:", u"C:\\*"},   {u"", u"\\*"},       {u"\u65E5", u"\u65E5\\*"},
  };
  for (const auto& [path, pattern] : cases) {
    WidePath built = fs_search_pattern(path.c_str());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(std::u16string(built.get()), pattern);
  }
}

// The capacity is in bytes and includes the NUL: "abc" needs 4, while "ab" with a two-byte
// character needs 5 and is refused at 4.
struct NameCase {
  std::u16string name;
  size_t capacity;
  InvalidUtf16 invalid;
  const char* utf8;  // null: refused
};

TEST(Utf16ToUtf8, NamesIntoFields) {
  // Written as hex escapes, because a universal character name cannot name a surrogate.
  const std::u16string lone_high(1, u'\xD83D');
  const std::u16string lone_low = {u'a', u'\xDE00'};
  const NameCase cases[] = {
      {u"caf\u00E9", 256, InvalidUtf16::kRefuse, "caf\xC3\xA9"},
      {u"\U0001F600", 256, InvalidUtf16::kRefuse, "\xF0\x9F\x98\x80"},
      {lone_high, 256, InvalidUtf16::kReplace, "\xEF\xBF\xBD"},
      {lone_low, 256, InvalidUtf16::kReplace, "a\xEF\xBF\xBD"},
      {lone_high + u"x", 256, InvalidUtf16::kReplace, "\xEF\xBF\xBDx"},
      {lone_high, 256, InvalidUtf16::kRefuse, nullptr},
      {lone_low, 256, InvalidUtf16::kRefuse, nullptr},
      {u"abc", 4, InvalidUtf16::kRefuse, "abc"},
      {u"abcd", 4, InvalidUtf16::kRefuse, nullptr},  // no room for the NUL
      {u"ab\u00E9", 4, InvalidUtf16::kRefuse, nullptr},
      {u"", 1, InvalidUtf16::kRefuse, ""},
      {u"", 0, InvalidUtf16::kRefuse, nullptr},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.utf8 == nullptr ? "(refused)" : c.utf8);
    // No capacity in the table may exceed this buffer.
    char out[256];
    ASSERT_EQ(utf16_to_utf8(c.name.c_str(), out, c.capacity, c.invalid), c.utf8 != nullptr);
    if (c.utf8 != nullptr) {
      EXPECT_STREQ(out, c.utf8);
    }
  }
}

// 255 bytes of name fit a 256-byte field exactly; a four-byte character
// that would end at byte 256 does not.
TEST(Utf16ToUtf8, FieldBoundary) {
  char out[256];
  const std::u16string fits(255, u'x');
  ASSERT_TRUE(utf16_to_utf8(fits.c_str(), out, sizeof out, InvalidUtf16::kRefuse));
  EXPECT_EQ(std::string(out), std::string(255, 'x'));
  // 252 letters and 4 bytes make 256, which leaves none for the NUL. The pair is valid, so
  // kReplace has nothing to shorten.
  const std::u16string over = std::u16string(252, u'x') + u"\U0001F600";
  EXPECT_FALSE(utf16_to_utf8(over.c_str(), out, sizeof out, InvalidUtf16::kReplace));
}

}  // namespace
}  // namespace qorven
