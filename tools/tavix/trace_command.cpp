// tavix trace APP [--slots FAMILY,...] [-o FILE]: runs the application as
// tavix run does and lists every call it makes through the table: the
// calling thread, the slot, its arguments and its result, in the order the
// calls return. The exit status is the application's.
#include <iostream>
#include <memory>

#include "capture_options.h"
#include "commands.h"
#include "failure.h"
#include "frame_pictures.h"
#include "replace_file.h"
#include "slot_families.h"

namespace tavix::cli {
namespace {

struct TraceOptions {
  std::string application;
  bool windows = false;
  std::string slots = "all";
  std::string output;
  uint32_t timeout_seconds = 0;
};

int trace(const TraceOptions& options, const std::vector<std::string>& arguments) {
  tavix::capture::CaptureRequest request;
  request.show = true;
  std::string unknown;
  std::optional<uint32_t> families = tavix::capture::parse_families(options.slots, unknown);
  if (!families)
    throw Failure("--slots: unknown family '" + unknown +
                  "' (families: " + tavix::capture::family_names() + ", or all)");
  request.trace_families = *families;
  if (!options.output.empty())
    check_output(options.output);
  CaptureRun run(request, {});
  const CaptureTarget target{options.application, options.windows, arguments,
                             options.timeout_seconds};
  const CaptureResult result = run.run(target);
  require_not_timed_out(result, target);
  const std::string lines = run.file(tavix::capture::kTraceFile);
  if (options.output.empty()) {
    std::cout << lines << std::flush;
  } else {
    try {
      tavix::media::replace_file(options.output, lines);
    } catch (const tavix::media::MediaError& error) {
      throw Failure(error.what());
    }
  }
  return result.returned.value_or(0);
}

}  // namespace

void add_trace_command(CommandLine& line) {
  auto options = std::make_shared<TraceOptions>();
  CLI::App* command = line.add(
      "trace",
      "Run the application and list every call it makes through the table (ARG... after --)",
      [options, &line] { return trace(*options, line.passed_on()); }, PassOn::kAfterDoubleDash);
  command->add_option("APP", options->application, "The application file, or a packed APP.exe")
      ->required();
  command->add_flag("--windows", options->windows, "Under the Windows host (under Wine)");
  command->add_option("--slots", options->slots,
                      "Only these families: " + tavix::capture::family_names() + " (default all)");
  command->add_option("-o,--output", options->output, "The trace into FILE, not standard output");
  add_timeout_option(*command, options->timeout_seconds);
}

}  // namespace tavix::cli
