// The translation rules of the Windows file slots that need no system.
#include <gtest/gtest.h>

#include <string>

#include "fat_time.h"
#include "fs_errors.h"
#include "fs_mode.h"

namespace qorven {
namespace {

// Turns each byte into one UTF-16 unit, which is right for ASCII only.
std::u16string widen(const char* ascii) {
  return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
}

struct ErrorCase {
  int error;
  tavix_status last_error;   // through fs_failure into FsError
  tavix_status open_result;  // fs_open_flags and fs_make_dir_status
};

// The numbers are the system library's: EOVERFLOW is 132 and 75 means
// nothing there; 17 differs between the two tables.
TEST(FsErrorTables, ErrorNumbers) {
  // Besides 17, the numbers 9 and 132 also differ: an invalid parameter in the first table, a
  // device error when opening. Numbers without an entry, including 0, negative and very large
  // ones, must end as EFI_DEVICE_ERROR in both.
  const ErrorCase cases[] = {
      {1, EFI_ACCESS_DENIED, EFI_ACCESS_DENIED},
      {2, EFI_NOT_FOUND, EFI_NOT_FOUND},
      {5, EFI_DEVICE_ERROR, EFI_DEVICE_ERROR},
      {9, EFI_INVALID_PARAMETER, EFI_DEVICE_ERROR},
      {12, EFI_OUT_OF_RESOURCES, EFI_OUT_OF_RESOURCES},
      {13, EFI_ACCESS_DENIED, EFI_ACCESS_DENIED},
      {17, EFI_ACCESS_DENIED, EFI_ALREADY_STARTED},
      {22, EFI_INVALID_PARAMETER, EFI_INVALID_PARAMETER},
      {24, EFI_OUT_OF_RESOURCES, EFI_OUT_OF_RESOURCES},
      {28, EFI_VOLUME_FULL, EFI_VOLUME_FULL},
      {29, EFI_DEVICE_ERROR, EFI_DEVICE_ERROR},
      {75, EFI_DEVICE_ERROR, EFI_DEVICE_ERROR},
      {132, EFI_INVALID_PARAMETER, EFI_DEVICE_ERROR},
      {0, EFI_DEVICE_ERROR, EFI_DEVICE_ERROR},
      {-1, EFI_DEVICE_ERROR, EFI_DEVICE_ERROR},
      {1 << 30, EFI_DEVICE_ERROR, EFI_DEVICE_ERROR},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(fs_error_status(c.error), c.last_error);
    EXPECT_EQ(fs_open_status(c.error), c.open_result);
  }
}

// Several codes share a status, and codes without a mapping of their own, 0 among them, give
// EFI_DEVICE_ERROR. An existing target (183) is one of those here, while the rename and create
// tables below turn it into 17.
TEST(FsErrorTables, SystemCodes) {
  const std::pair<uint32_t, tavix_status> cases[] = {
      {2, EFI_NOT_FOUND},          {3, EFI_NOT_FOUND},
      {267, EFI_NOT_FOUND},        {5, EFI_ACCESS_DENIED},
      {8, EFI_OUT_OF_RESOURCES},   {14, EFI_OUT_OF_RESOURCES},
      {87, EFI_INVALID_PARAMETER}, {123, EFI_INVALID_PARAMETER},
      {111, EFI_BAD_BUFFER_SIZE},  {206, EFI_BAD_BUFFER_SIZE},
      {0, EFI_DEVICE_ERROR},       {18, EFI_DEVICE_ERROR},
      {183, EFI_DEVICE_ERROR},     {0xFFFFFFFF, EFI_DEVICE_ERROR},
  };
  for (const auto& [code, status] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(path_error(code), status);
  }
}

// A move onto an existing target must end as EFI_ACCESS_DENIED in FsError.
TEST(FsErrorTables, RenameCodes) {
  // Both codes for an existing target, 80 and 183, become 17. A sharing violation (32) falls to
  // the general 5 here, unlike in the create table, where it is 13.
  const std::pair<uint32_t, int> cases[] = {
      {2, 2}, {3, 2}, {183, 17}, {80, 17}, {5, 13}, {32, 5}, {0, 5},
  };
  for (const auto& [code, error] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(fs_rename_error(code), error);
  }
  // Follows the whole chain: 183 becomes 17, and 17 becomes the access error.
  EXPECT_EQ(fs_error_status(fs_rename_error(183)), EFI_ACCESS_DENIED);
}

// What msvcrt's open gives for the same failures, so fs_open_flags answers
// as it did when it opened through msvcrt.
TEST(FsErrorTables, CreateCodes) {
  // An invalid name (123) counts as not found (2) here, although path_error reports the same code
  // as an invalid parameter.
  const std::pair<uint32_t, int> cases[] = {
      {2, 2},  {3, 2},  {123, 2}, {5, 13},   {32, 13}, {80, 17},  {183, 17},
      {4, 24}, {8, 12}, {14, 12}, {112, 28}, {87, 22}, {1117, 5},
  };
  for (const auto& [code, error] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(fs_create_error(code), error);
  }
}

// A mode is one of r, w or a, followed by at most one b and at most one + in either order. The
// result always has the b and puts it before the +, so "r+b" becomes "rb+". Upper case, t, spaces
// and repeated letters are refused.
TEST(FsOpenMode, Rule) {
  const std::pair<const char*, const char*> cases[] = {
      {"r", "rb"},       {"rb", "rb"},    {"r+b", "rb+"}, {"rb+", "rb+"},  {"w", "wb"},
      {"a+", "ab+"},     {"wb+", "wb+"},  {"a", "ab"},    {"rt", nullptr}, {"r++", nullptr},
      {"rbb", nullptr},  {"x", nullptr},  {"", nullptr},  {"R", nullptr},  {"+r", nullptr},
      {"r+b+", nullptr}, {"w ", nullptr},
  };
  for (const auto& [mode, expected] : cases) {
    SCOPED_TRACE(mode);
    // Filled with question marks so that a missing terminator would show up in the comparison
    // below.
    WideMode wide{{u'?', u'?', u'?', u'?'}};
    ASSERT_EQ(fs_open_mode(mode, &wide), expected != nullptr);
    if (expected != nullptr) {
      EXPECT_EQ(std::u16string(wide.text), widen(expected));
    }
  }
  // A null mode is refused like a malformed one.
  WideMode wide{};
  EXPECT_FALSE(fs_open_mode(nullptr, &wide));
}

struct FatCase {
  LocalTime local;
  bool converts;
  uint16_t date;
  uint16_t time;
};

// The date packs year - 1980, month and day into 7, 4 and 5 bits: 2024-03-05 is 44 * 512 + 3 * 32
// + 5 = 0x5865. The time packs hour, minute and half the seconds into 5, 6 and 5 bits: 13:07:59 is
// 13 * 2048 + 7 * 32 + 29 = 0x68FD, so the odd second is lost. Seven year bits end at 2107, hence
// the refusals on both sides of 1980 to 2107.
TEST(FatDateTime, FromLocalTime) {
  const FatCase cases[] = {
      {{2024, 3, 5, 13, 7, 59}, true, 0x5865, 0x68FD},
      {{1980, 1, 1, 0, 0, 0}, true, 0x0021, 0x0000},
      {{2107, 12, 31, 23, 59, 58}, true, 0xFF9F, 0xBF7D},
      {{1979, 12, 31, 23, 59, 59}, false, 0, 0},
      {{2108, 1, 1, 0, 0, 0}, false, 0, 0},
      {{2024, 13, 1, 0, 0, 0}, false, 0, 0},
      {{2024, 0, 1, 0, 0, 0}, false, 0, 0},
      {{2024, 1, 0, 0, 0, 0}, false, 0, 0},
      {{2024, 1, 1, 24, 0, 0}, false, 0, 0},
      {{2024, 1, 1, 0, 60, 0}, false, 0, 0},
  };
  for (const FatCase& c : cases) {
    SCOPED_TRACE(c.local.year * 100 + c.local.month);
    // Starts at zero because the refused cases expect zero in both fields after the call.
    FatDateTime fat{0, 0};
    ASSERT_EQ(fat_date_time(c.local, &fat), c.converts);
    EXPECT_EQ(fat.date, c.date);
    EXPECT_EQ(fat.time, c.time);
  }
}

}  // namespace
}  // namespace qorven
