// How long a stress or fuzz test runs: a quick default for every build, or
// the count in an environment variable for a longer run by hand.
#pragma once

#include <cstdlib>

namespace qorven::test {

inline long test_scale(const char* variable, long quick) {
  const char* text = std::getenv(variable);
  long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return value > 0 ? value : quick;
}

}  // namespace qorven::test
