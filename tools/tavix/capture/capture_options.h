// The options the capturing subcommands share: the application and its
// host, the script, the virtual clock and whether a window is shown.
#ifndef TAVIX_TOOLS_TAVIX_CAPTURE_CAPTURE_OPTIONS_H
#define TAVIX_TOOLS_TAVIX_CAPTURE_CAPTURE_OPTIONS_H

#include <cstdint>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "capture_request.h"
#include "capture_run.h"

namespace tavix::cli {

enum class Window {
  kHidden,  // shot and test: no window unless --show
  kShown,   // record and play: a window unless --headless
};

struct CaptureOptions {
  std::string application;
  bool windows = false;
  uint32_t fixed_step_ms = 0;
  std::string script;  // a path, or empty
  bool show = false;
  bool headless = false;
  uint32_t timeout_seconds = 0;  // 0: none; set before add_capture_options for a default
  Window window = Window::kHidden;

  // The request with these options; the script's text into `script_text`.
  tavix::capture::CaptureRequest request(std::string& script_text) const;
  CaptureTarget target(const std::vector<std::string>& arguments) const;
};

// --timeout SECONDS into `seconds`; a value there already is the default.
void add_timeout_option(CLI::App& command, uint32_t& seconds);

// APP, --windows, --fixed-step, --timeout and --show or --headless; --script unless
// the command takes the script as its second positional (play, test).
void add_capture_options(CLI::App& command, CaptureOptions& options, Window window,
                         bool script_option);

}  // namespace tavix::cli

#endif
