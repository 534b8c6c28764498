// What the ELF checks report when they refuse a file: one line of text.
#ifndef TAVIX_TOOLS_ELF_LOAD_ERROR_H
#define TAVIX_TOOLS_ELF_LOAD_ERROR_H

#include <stdexcept>

namespace tavix::elf {

struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace tavix::elf

#endif
