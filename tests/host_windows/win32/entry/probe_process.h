// Starts the probe program as a real process with an exact command line and
// one case, and collects what it wrote and how it ended.
#pragma once

#include <cstdint>
#include <string>

namespace qorven::test {

struct ProbeResult {
  std::string output;  // standard output, byte for byte
  std::string debug;   // what it wrote to its debugger
  uint32_t exit_code;
};

// `command_line` is handed to the system as it is; the program started is
// always the probe beside this test program.
ProbeResult run_probe(const std::string& probe_case, const std::wstring& command_line);
ProbeResult run_probe(const std::string& probe_case);

}  // namespace qorven::test
