// tavix play APP SCRIPT.tvi: the application in its window with the
// script's input and nothing else; the exit status is the application's.
#include <memory>

#include "capture_options.h"
#include "commands.h"
#include "frame_pictures.h"

namespace tavix::cli {
namespace {

int play(const CaptureOptions& options, const std::vector<std::string>& arguments) {
  std::string script;
  tavix::capture::CaptureRequest request = options.request(script);
  CaptureRun run(request, script);
  const CaptureTarget target = options.target(arguments);
  const CaptureResult result = run.run(target);
  require_not_timed_out(result, target);
  return result.returned.value_or(0);
}

}  // namespace

void add_play_command(CommandLine& line) {
  auto options = std::make_shared<CaptureOptions>();
  CLI::App* command = line.add(
      "play", "Replay an input script into the application (ARG... after --)",
      [options, &line] { return play(*options, line.passed_on()); }, PassOn::kAfterDoubleDash);
  add_capture_options(*command, *options, Window::kShown, false);
  command->add_option("SCRIPT", options->script, "The input script (.tvi)")
      ->required()
      ->check(CLI::ExistingFile);
}

}  // namespace tavix::cli
