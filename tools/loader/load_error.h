// What the loader reports when it refuses a file: one line for stderr.
#ifndef TAVIX_TOOLS_LOADER_LOAD_ERROR_H
#define TAVIX_TOOLS_LOADER_LOAD_ERROR_H

#include <stdexcept>

namespace tavix_load {

struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace tavix_load

#endif
