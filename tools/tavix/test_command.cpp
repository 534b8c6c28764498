// tavix test APP SCRIPT.tvi --expect FRAME:FILE.png...: replays the script
// without a window and compares each named frame with its file, pixel for
// pixel. Exit status 0 when all match; otherwise, beside each file that
// differs, FILE.shown.png (the frame presented) and FILE.diff.png (the
// differing pixels in red), and a line with their count and the first one.
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>

#include "capture_options.h"
#include "commands.h"
#include "failure.h"
#include "frame_compare.h"
#include "frame_pictures.h"
#include "png_file.h"
#include "replace_file.h"

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

// A test in CI must end even when the application never gets that far.
constexpr uint32_t kTestTimeoutSeconds = 60;

// Filled by CLI11 while the command line is parsed; each entry of expect is still raw
// FRAME:FILE.png text until expected_frames() reads it.
struct TestOptions {
  CaptureOptions capture;
  std::vector<std::string> expect;
};

// One reference file, keyed by its frame number in the map. The seen flag is set in test() as the
// frame arrives, so entries still false afterwards are frames the run never reached.
struct Expected {
  fs::path path;
  tavix::media::Picture picture;
  bool seen = false;
};

// Parses and loads every reference picture before the application starts, so a bad argument or
// file ends the command with a Failure and no run.
std::map<uint64_t, Expected> expected_frames(const std::vector<std::string>& expect) {
  std::map<uint64_t, Expected> frames;
  for (const std::string& item : expect) {
    // The first colon splits the item, so a file name may contain further ones: "12:a:b.png" is
    // frame 12 and file "a:b.png".
    const size_t colon = item.find(':');
    if (colon == std::string::npos)
      throw Failure("--expect: '" + item + "' is not FRAME:FILE.png");
    // The shared range parser is reused here, but a file shows a single frame, so the result must
    // be one range whose first and last are equal.
    const auto ranges = frame_ranges_option("--expect", item.substr(0, colon));
    if (ranges.size() != 1 || ranges[0].first != ranges[0].last)
      throw Failure("--expect: '" + item + "' names more than one frame");
    Expected expected{item.substr(colon + 1), {}, false};
    try {
      expected.picture = tavix::media::read_png(expected.path);
    } catch (const tavix::media::MediaError& error) {
      throw Failure(error.what());
    }
    // The size is checked here so that compare_frames() later gets a reference picture with the
    // dimensions of the display.
    if (expected.picture.width != tavix::capture::kFrameWidth ||
        expected.picture.height != tavix::capture::kFrameHeight)
      throw Failure(expected.path.string() + ": is " + std::to_string(expected.picture.width) +
                    " x " + std::to_string(expected.picture.height) + ", the display " +
                    std::to_string(tavix::capture::kFrameWidth) + " x " +
                    std::to_string(tavix::capture::kFrameHeight));
    // emplace() leaves the map unchanged and returns false when the frame already has a file; two
    // files for one frame are refused rather than one silently winning.
    if (!frames.emplace(ranges[0].first, std::move(expected)).second)
      throw Failure("--expect: frame " + std::to_string(ranges[0].first) + " given twice");
  }
  return frames;
}

// Puts the kind between stem and extension and keeps the folder: "shots/a.png" with "diff" gives
// "shots/a.diff.png".
fs::path beside(const fs::path& path, const char* kind) {
  fs::path named = path;
  named.replace_filename(path.stem().string() + "." + kind + path.extension().string());
  return named;
}

std::string hex_color(uint32_t color) {
  // Exactly enough for '#', six digits and the terminating zero. The mask drops the top byte,
  // which would otherwise widen the number to eight digits: 0xFF0A0B0C gives "#0A0B0C".
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", color & 0xFFFFFF);
  return text;
}

// True when the frame matches; otherwise writes the shown and marked frames.
bool check_frame(const tavix::capture::Frame& frame, const Expected& expected) {
  const tavix::media::Picture shown = picture_of(frame);
  const tavix::media::FrameDifference difference =
      tavix::media::compare_frames(expected.picture, shown);
  if (difference.count == 0) {
    std::cout << "frame " << frame.number << ": matches " << expected.path.string() << '\n';
    return true;
  }
  // Files are written only on a difference; a matching frame returned above and leaves pictures
  // from an earlier run as they are.
  const fs::path shown_path = beside(expected.path, "shown");
  const fs::path marked_path = beside(expected.path, "diff");
  try {
    tavix::media::write_png(shown_path, shown);
    tavix::media::write_png(marked_path, tavix::media::difference_picture(expected.picture, shown));
  } catch (const tavix::media::MediaError& error) {
    throw Failure(error.what());
  }
  std::cout << "frame " << frame.number << ": " << difference.count << " pixels differ from "
            << expected.path.string() << ", the first at x " << difference.first_x << ", y "
            << difference.first_y << " (expected " << hex_color(difference.expected) << ", shown "
            << hex_color(difference.shown) << "); shown frame " << shown_path.string()
            << ", differences " << marked_path.string() << '\n';
  return false;
}

// One line for the frames a run ended by the timeout never reached.
std::string timeout_line(const std::map<uint64_t, Expected>& expected, uint32_t seconds) {
  std::string frames;
  size_t count = 0;
  // The map is ordered by frame number, so the missing frames are listed ascending, whatever order
  // the options came in.
  for (const auto& [frame, file] : expected) {
    if (!file.seen) {
      frames += (frames.empty() ? "" : ", ") + std::to_string(frame);
      ++count;
    }
  }
  return (count == 1 ? "frame " + frames + " was" : "frames " + frames + " were") +
         " never presented: the application was still running after " + std::to_string(seconds) +
         " s (--timeout) and was ended";
}

// Loads the expectations, replays the script once for all of them, then compares. Differing or
// missing frames give status 1, while a timeout or an unusable argument is thrown as a Failure.
int test(const TestOptions& options, const std::vector<std::string>& arguments) {
  std::map<uint64_t, Expected> expected = expected_frames(options.expect);
  std::string script;
  tavix::capture::CaptureRequest request = options.capture.request(script);
  for (const auto& [frame, file] : expected)
    request.frames.push_back({frame, frame});
  // The map's greatest key, so with frames 10 and 40 expected the last is 40. The map is never
  // empty here because --expect is a required option.
  request.last = expected.rbegin()->first;
  // Both output places are checked before the run, since a whole replay could otherwise pass
  // before check_frame() first tries to write there.
  for (const auto& [frame, file] : expected) {
    check_output(beside(file.path, "shown"));
    check_output(beside(file.path, "diff"));
  }
  CaptureRun run(request, script);
  const CaptureTarget target = options.capture.target(arguments);
  const CaptureResult result = run.run(target);
  bool all_match = true;
  run.each_frame([&](const tavix::capture::Frame& frame) {
    // at() throws for a number not in the map, so this relies on the run handing over only the
    // frames requested above.
    Expected& wanted = expected.at(frame.number);
    wanted.seen = true;
    // check_frame() stands left of && on purpose: the other way round, the first mismatch would
    // short-circuit and later frames would be neither compared nor written.
    all_match = check_frame(frame, wanted) && all_match;
  });
  // Raised only after the comparison, so the frames that did arrive before the timeout have
  // already been reported.
  if (result.timed_out)
    throw Failure(timeout_line(expected, target.timeout_seconds));
  // Without a timeout, the application ended or its window was closed early; an expected frame
  // that never came fails the test like a differing one.
  for (const auto& [frame, file] : expected) {
    if (!file.seen) {
      std::cout << "frame " << frame << ": never presented (the "
                << (result.closed ? "window was closed" : "application ended") << " after "
                << result.presents << " presents)\n";
      all_match = false;
    }
  }
  return all_match ? 0 : 1;
}

}  // namespace

void add_test_command(CommandLine& line) {
  // Shared with the callback below, because CLI11 fills the fields and runs the callback after
  // this function has returned.
  auto options = std::make_shared<TestOptions>();
  CLI::App* command = line.add(
      "test",
      "Replay a script without a window and compare frames with PNG files (ARG... after --)",
      [options, &line] { return test(*options, line.passed_on()); }, PassOn::kAfterDoubleDash);
  options->capture.timeout_seconds = kTestTimeoutSeconds;
  add_capture_options(*command, options->capture, Window::kHidden, false);
  command->add_option("SCRIPT", options->capture.script, "The input script (.tvi)")
      ->required()
      ->check(CLI::ExistingFile);
  // Required, so at least one item reaches test(), which takes the last key of the map without
  // checking for an empty one.
  command->add_option("--expect", options->expect, "FRAME:FILE.png, the frame expected there")
      ->required();
}

}  // namespace tavix::cli
