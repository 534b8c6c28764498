#include "windows_command_line.h"

#include "failure.h"

namespace tavix::cli {
namespace {

// UTF-8 to UTF-16 units: one a character, two for those past U+FFFF.
size_t utf16_units(const std::string& text) {
  size_t units = 0;
  for (unsigned char byte : text) {
    if ((byte & 0xC0) != 0x80)
      ++units;
    if (byte >= 0xF0)
      ++units;
  }
  return units;
}

}  // namespace

size_t windows_word_length(const std::string& word) {
  size_t length = utf16_units(word);
  bool quoted = word.empty() || word.find_first_of(" \t") != std::string::npos;
  size_t backslashes = 0;
  for (char c : word) {
    if (c == '"')
      length += backslashes + 1;
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  if (quoted)
    length += 2 + backslashes;
  return length;
}

void check_windows_command_line(const std::string& program_path,
                                const std::vector<std::string>& arguments) {
  size_t words = 0;
  for (const std::string& argument : arguments)
    words += 1 + windows_word_length(argument);
  if (utf16_units(program_path) + 2 + words > kWindowsCommandLineMost)
    throw Failure("the arguments take " + std::to_string(words) +
                  " characters of a Windows command line, which holds " +
                  std::to_string(kWindowsCommandLineMost) + " with the program's path");
}

}  // namespace tavix::cli
