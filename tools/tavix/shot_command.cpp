// tavix shot APP --frame N[,N...] -o FILE.png: the exact frames the
// application presented at those presents, as PNG files, without a window
// unless --show. Several frames go to FILE-N.png each.
#include <iostream>
#include <memory>

#include "capture_options.h"
#include "commands.h"
#include "failure.h"
#include "frame_pictures.h"
#include "png_file.h"

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

struct ShotOptions {
  CaptureOptions capture;
  std::string frames;
  std::string output;
};

// Puts the frame number between stem and extension and keeps the folder: "out/a.png" with frame 12
// gives "out/a-12.png". A single frame keeps the name exactly as given.
fs::path output_for(const fs::path& output, uint64_t frame, bool several) {
  if (!several)
    return output;
  fs::path named = output;
  named.replace_filename(output.stem().string() + "-" + std::to_string(frame) +
                         output.extension().string());
  return named;
}

// Returns 0 once the frames are complete, whatever status the application ended with, unlike
// record.
int shot(const ShotOptions& options, const std::vector<std::string>& arguments) {
  std::string script;
  tavix::capture::CaptureRequest request = options.capture.request(script);
  request.frames = frame_ranges_option("--frame", options.frames);
  request.last = last_frame(request.frames);
  // Decided by what was asked for, not by how many frames arrive, so the names can be known
  // beforehand. A lone 5 is one range with equal ends and not several; "3,7" is two ranges.
  const bool several =
      request.frames.size() > 1 || request.frames[0].first != request.frames[0].last;
  // Comes before the run, so an output that check_output refuses does not cost one.
  check_output(options.output);
  CaptureRun run(request, script);
  const CaptureTarget target = options.capture.target(arguments);
  const CaptureResult result = run.run(target);
  run.each_frame([&](const tavix::capture::Frame& frame) {
    const fs::path path = output_for(options.output, frame.number, several);
    write_picture(path, frame);
    std::cout << path.string() << ": frame " << frame.number << '\n';
  });
  // Checked only after the pictures are written: when the application ends early, the frames it
  // did present stay on disk and the command still fails.
  require_complete(result, request.last, target);
  return 0;
}

}  // namespace

void add_shot_command(CommandLine& line) {
  // Parser and callback share these options; the callback runs after this function has returned.
  auto options = std::make_shared<ShotOptions>();
  CLI::App* command = line.add(
      "shot", "Write the exact frames the application presented as PNG files (ARG... after --)",
      [options, &line] { return shot(*options, line.passed_on()); }, PassOn::kAfterDoubleDash);
  add_capture_options(*command, options->capture, Window::kHidden, true);
  command->add_option("--frame", options->frames, "Present numbers N[,N...] (1 is the first)")
      ->required();
  command->add_option("-o,--output", options->output, "FILE.png; several frames: FILE-N.png")
      ->required();
}

}  // namespace tavix::cli
