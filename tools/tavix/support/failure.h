// What a subcommand throws when it cannot go on: one line for the user,
// printed after the command's name, and the exit status.
#ifndef TAVIX_TOOLS_TAVIX_SUPPORT_FAILURE_H
#define TAVIX_TOOLS_TAVIX_SUPPORT_FAILURE_H

#include <stdexcept>
#include <string>

namespace tavix::cli {

struct Failure : std::runtime_error {
  explicit Failure(const std::string& line, int status = 1)
      : std::runtime_error(line), exit_status(status) {}
  int exit_status;
};

}  // namespace tavix::cli

#endif
