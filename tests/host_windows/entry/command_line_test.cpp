// The argument text is what follows the program name and its blanks.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace qorven {
namespace {

struct CommandLineCase {
  const char* line;
  const char* arguments;
};

TEST(CommandLine, SkipsTheProgramNameAndTheBlanksAfterIt) {
  // Quotes toggle anywhere in the program name, so the blank in a"p p"x.exe does not end it. An
  // unclosed quote takes the rest of the line, leaving no arguments. Tabs count as blanks, and
  // blanks after the first argument are kept.
  const CommandLineCase cases[] = {
      {"\"C:\\my apps\\app.exe\"   one \"two three\" four", "one \"two three\" four"},
      {"app.exe", ""},
      {"\"app.exe\"", ""},
      {"", ""},
      {"app.exe\t \targ\tx", "arg\tx"},
      {"app.exe arg  ", "arg  "},
      {"a\"p p\"x.exe z", "z"},
      {"\"app x y", ""},
      {"\"\" arg", "arg"},
      {"app.exe \"\"", "\"\""},
  };
  for (const CommandLineCase& c : cases) {
    EXPECT_STREQ(command_line_arguments(c.line), c.arguments) << c.line;
  }
}

TEST(CommandLine, ReadsUtf16LikeBytes) {
  // Characters outside ASCII stand on both sides of the cut and must come through unchanged.
  const std::u16string line = u"\"a b\\\u00e9.exe\" \u20ac x";
  EXPECT_EQ(std::u16string(command_line_arguments(line.c_str())), u"\u20ac x");
}

}  // namespace
}  // namespace qorven
