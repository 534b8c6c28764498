// Uses the C++ library and exceptions, which reach the installed compat
// header, GCC's C++ headers and the registered unwind tables.
#include <stdio.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <tavix/application.h>

extern "C" int32_t tavix_cpp_main(const tavix_api*) {
  std::vector<std::string> words{"caught"};
  try {
    throw std::runtime_error("outside");
  } catch (const std::exception& error) {
    words.emplace_back(error.what());
  }
  printf("%s %s\n", words[0].c_str(), words[1].c_str());
  return 0;
}
