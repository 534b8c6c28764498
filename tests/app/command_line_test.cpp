// The Windows C runtime's splitting of a command line, as the standard C
// layer applies it, and the loaders' quoting, which it must undo exactly.
#include "command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "argument_line.h"

namespace {

// Checks split_command_line on its own against a table of lines, then together with
// quote_arguments, whose output it must turn back into the same arguments. Both kinds of test go
// through this helper, which supplies the buffers and copies the resulting pointers into strings
// before the storage they point into is gone.
std::vector<std::string> split(const std::string& line) {
  std::vector<char> storage(line.size() + 1);
  // Every argument but the last needs at least one character and a separator, so "a b c" with its
  // 5 characters gives at most 5 / 2 + 1 = 3.
  std::vector<char*> arguments(line.size() / 2 + 1);
  size_t count = tavix::stdc::split_command_line(line.c_str(), storage.data(), arguments.data(),
                                                 arguments.size());
  EXPECT_LE(count, arguments.size());
  return {arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(count)};
}

// The text in what becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
struct SplitCase {
  const char* what;
  const char* line;
  std::vector<std::string> expected;
};

class SplitCommandLine : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, GivesTheRuntimesArguments) {
  EXPECT_EQ(split(GetParam().line), GetParam().expected);
}

// In the odd case, three backslashes before a quote give one backslash and a literal quote. The
// quoted section stays open, so the blank after it belongs to the same argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLine,
    testing::Values(
        SplitCase{"empty", "", {}}, SplitCase{"only_blanks", " \t ", {}},
        SplitCase{"blanks_and_tabs", " a\tb  c ", {"a", "b", "c"}},
        SplitCase{"quoted_blank", R"("out 3.txt" x)", {"out 3.txt", "x"}},
        SplitCase{"quotes_inside_a_word", R"(a"b c"d)", {"ab cd"}},
        SplitCase{"empty_quotes", R"(a "" b)", {"a", "", "b"}},
        SplitCase{"escaped_quote", R"(\"q\")", {"\"q\""}},
        SplitCase{"doubled_quote_inside_quotes", R"("a""b")", {"a\"b"}},
        SplitCase{"backslashes_alone_are_literal", R"(C:\dir\ x\\y)", {"C:\\dir\\", "x\\\\y"}},
        SplitCase{"even_backslashes_before_quote", R"("a\\" b)", {"a\\", "b"}},
        SplitCase{"odd_backslashes_before_quote", R"("a\\\" b")", {"a\\\" b"}},
        SplitCase{"unclosed_quote_runs_to_the_end", R"("a b)", {"a b"}},
        SplitCase{"utf8_unchanged",
                  "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC",
                  {"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.what); });

// Whatever a loader quotes comes back as it was.
TEST(QuoteArguments, SplitGivesEveryArgumentBack) {
  // The empty argument and the lone blank would vanish in the split if they were written without
  // quotes.
  std::vector<std::string> awkward = {"plain",
                                      "out 3.txt",
                                      "",
                                      "\"q\"",
                                      "tab\there",
                                      "a\\",
                                      "a\\\\\"b",
                                      "\\\\server\\share\\",
                                      "end\\\"",
                                      " ",
                                      "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"};
  std::vector<char*> vector = {const_cast<char*>("program")};
  // Taken by reference, because the stored pointers must point into awkward itself and not into a
  // copy that ends with each pass.
  for (std::string& argument : awkward)
    vector.push_back(argument.data());
  char line[tavix::app::kArgumentLineSize];
  // The program name in the first slot is neither written nor counted.
  EXPECT_EQ(tavix::app::quote_arguments(line, vector.size(), vector.data()), awkward.size());
  EXPECT_EQ(split(line), awkward);
}

// An argument that does not fit whole is left out, with all after it: a cut
// one would come back as another argument.
TEST(QuoteArguments, LeavesOutWhatDoesNotFitWhole) {
  std::string fits(4000, 'a');
  // The blank forces quotes, so this argument needs 204 characters besides its separator. The
  // short "d" after it must not slip into the space that remains, hence the expected count of 1.
  std::string too_long = std::string(200, 'b') + " c";
  std::vector<char*> vector = {const_cast<char*>("program"), fits.data(), too_long.data(),
                               const_cast<char*>("d")};
  char line[tavix::app::kArgumentLineSize];
  EXPECT_EQ(tavix::app::quote_arguments(line, vector.size(), vector.data()), 1u);
  EXPECT_EQ(std::string(line), fits);
}

}  // namespace
