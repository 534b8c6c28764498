#include "capture_options.h"

namespace tavix::cli {

tavix::capture::CaptureRequest CaptureOptions::request(std::string& script_text) const {
  tavix::capture::CaptureRequest request;
  request.fixed_step_ms = fixed_step_ms;
  request.show = window == Window::kShown ? !headless : show;
  request.script = !script.empty();
  if (request.script)
    script_text = read_script(script);
  return request;
}

CaptureTarget CaptureOptions::target(const std::vector<std::string>& arguments) const {
  return {application, windows, arguments, timeout_seconds};
}

void add_timeout_option(CLI::App& command, uint32_t& seconds) {
  std::string help = "End the application if it is still running after SECONDS";
  if (seconds != 0)
    help += " (default " + std::to_string(seconds) + ")";
  command.add_option("--timeout", seconds, help)->check(CLI::Range(1, 604800));
}

void add_capture_options(CLI::App& command, CaptureOptions& options, Window window,
                         bool script_option) {
  options.window = window;
  command.add_option("APP", options.application, "The application file, or a packed APP.exe")
      ->required();
  command.add_flag("--windows", options.windows,
                   "Under the Windows host (under Wine), packed with the capturing carrier");
  command
      .add_option("--fixed-step", options.fixed_step_ms,
                  "A virtual clock: MS milliseconds pass at each present, sleeps and delays "
                  "return at once, so that every run draws the same frames")
      ->check(CLI::Range(1, 3600000));
  add_timeout_option(command, options.timeout_seconds);
  if (script_option)
    command.add_option("--script", options.script, "Replay this input script (.tvi)")
        ->check(CLI::ExistingFile);
  if (window == Window::kHidden)
    command.add_flag("--show", options.show, "Show the frames in a window as well");
  else
    command.add_flag("--headless", options.headless,
                     "No window: the input is the script's, or none");
}

}  // namespace tavix::cli
