// The working directory the standard C layer tracks: absolute paths of
// either host's form, resolved by name.
#include "path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two checks on path handling. A parameterized test feeds each row's base and path to
// absolute_path and compares either the text it writes or its refusal, and a plain test then asks
// path_is_absolute about single strings. Each row's what becomes part of a gtest name, so it must
// be unique and hold only letters, digits and underscores.
struct PathCase {
  const char* what;
  const char* base;
  const char* path;
  const char* expected;  // null: does not fit
};

class AbsolutePath : public testing::TestWithParam<PathCase> {};

TEST_P(AbsolutePath, ResolvesByName) {
  // The too_long row needs more than these 24 bytes with its base and terminator, so absolute_path
  // must return false, and out is then left unread.
  char out[24];
  bool fits = tavix::stdc::absolute_path(GetParam().base, GetParam().path, out, sizeof out);
  ASSERT_EQ(fits, GetParam().expected != nullptr);
  if (fits) {
    EXPECT_EQ(std::string(out), GetParam().expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AbsolutePath,
    testing::Values(PathCase{"relative", "/tmp/a", "sub", "/tmp/a/sub"},
                    PathCase{"dots", "/tmp/a", "./sub/../other/.", "/tmp/a/other"},
                    PathCase{"up_past_the_root", "/tmp", "../../..", "/"},
                    PathCase{"absolute_ignores_base", "/tmp/a", "//etc///x/", "/etc/x"},
                    PathCase{"drive", "C:\\work", "sub\\..\\x", "C:/work/x"},
                    PathCase{"drive_root_stays", "D:/", "..", "D:/"},
                    PathCase{"other_drive", "C:/work", "e:\\y", "e:/y"},
                    PathCase{"too_long", "/tmp", "aaaaaaaaaaaaaaaaaaaaaaaa", nullptr}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.what); });

TEST(PathIsAbsolute, KnowsBothHostsForms) {
  EXPECT_TRUE(tavix::stdc::path_is_absolute("/x"));
  EXPECT_TRUE(tavix::stdc::path_is_absolute("\\x"));
  EXPECT_TRUE(tavix::stdc::path_is_absolute("C:\\x"));
  EXPECT_TRUE(tavix::stdc::path_is_absolute("z:/"));
  // A drive letter alone does not make a path absolute; a separator must follow the colon.
  EXPECT_FALSE(tavix::stdc::path_is_absolute("C:x"));
  EXPECT_FALSE(tavix::stdc::path_is_absolute("x/y"));
  EXPECT_FALSE(tavix::stdc::path_is_absolute(""));
}

}  // namespace
