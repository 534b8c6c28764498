// tavix record APP [--frames A:B -o OUT.png|OUT.gif] [--audio OUT.wav]
// [--input OUT.tvi]: an animation of presents A to B, every frame of sound
// the application queued, and the input a person gave it in its window
// (as a script that tavix play replays).
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "animation_file.h"
#include "capture_options.h"
#include "commands.h"
#include "failure.h"
#include "frame_pictures.h"
#include "machine.h"
#include "replace_file.h"
#include "wav_file.h"

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

// frames and output belong together, while audio and input each stand alone. An empty string means
// the option was not given.
struct RecordOptions {
  CaptureOptions capture;
  std::string frames;
  std::string output;
  std::string audio;
  std::string input;
};

// How long each frame stays: until the next one on the application's
// clock; the last one as long as the one before (a tenth of a second alone).
class AnimationWriter {
 public:
  explicit AnimationWriter(const fs::path& path)
      : encoder_(tavix::media::animation_encoder_for(path)) {}

  // Holds one frame back, because how long a frame stays is known only when the next one arrives.
  // Each call therefore encodes the previous frame and keeps the new one.
  void add(const tavix::capture::Frame& frame) {
    if (held_)
      put(frame.time_ns);
    held_ = frame;
  }

  // Encodes the frame still held, giving it the gap of the one before. Frames at 0, 16 and 50 ms
  // stay for 16, 34 and again 34 ms. Call it once, after the last add.
  std::string finish() {
    if (held_)
      put(held_->time_ns + last_gap_ns_);
    return encoder_->finish();
  }

 private:
  // Needs a held frame: both callers test held_ first.
  void put(uint64_t next_time_ns) {
    // The times are unsigned, so a next time that is not later gives 0; a plain subtraction would
    // wrap to a huge duration. The encoder gets whole milliseconds, the rest is cut off.
    last_gap_ns_ = next_time_ns > held_->time_ns ? next_time_ns - held_->time_ns : 0;
    encoder_->add(picture_of(*held_), static_cast<uint32_t>(last_gap_ns_ / 1000000));
  }

  std::unique_ptr<tavix::media::AnimationEncoder> encoder_;
  std::optional<tavix::capture::Frame> held_;
  // The starting value, 100 ms, is used only when a single frame was added and there is no gap to
  // repeat.
  uint64_t last_gap_ns_ = 100000000;
};

// Turns A:B into the A-B form that parse_frame_ranges reads, so "3:10" is parsed as "3-10".
std::vector<tavix::capture::FrameRange> frames_option(const std::string& text) {
  const size_t colon = text.find(':');
  // The colon must be the only character that is not a digit. Lists and ranges that the parser
  // might accept, such as "1,5" or "3-10", are thus refused for an animation.
  if (colon != std::string::npos &&
      text.find_first_not_of("0123456789", colon + 1) == std::string::npos &&
      text.find_first_not_of("0123456789") == colon) {
    std::string range = text;
    range[colon] = '-';
    // A range the parser rejects ends in the same message as a malformed one: the empty handler
    // falls through to the throw below.
    try {
      return tavix::capture::parse_frame_ranges(range);
    } catch (const tavix::capture::RequestError&) {
    }
  }
  throw Failure("--frames: '" + text + "' is not A:B with 1 <= A <= B");
}

// Tells an unset or empty DISPLAY from one that names a display. It is called only after
// has_display has said no, so a name found here is reported as not answering.
std::string no_display_reason() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0')
    return "DISPLAY is unset";
  return std::string("DISPLAY ") + name + " does not answer";
}

// Runs before the application starts, so contradictory options do not cost a whole recording.
void check_options(const RecordOptions& options, const tavix::capture::CaptureRequest& request) {
  // One given without the other is an error. Both empty is fine as long as sound or input is
  // recorded.
  if (options.output.empty() != options.frames.empty())
    throw Failure("--frames A:B and -o OUT go together");
  if (options.output.empty() && options.audio.empty() && options.input.empty())
    throw Failure(
        "nothing to record: give --frames A:B -o OUT, --audio OUT.wav or --input OUT.tvi");
  if (!options.input.empty() && (!request.show || request.script))
    throw Failure(
        "--input records what a person plays in the window: not with --headless or --script");
  if (!options.input.empty() && !has_display())
    throw Failure(
        "--input records what a person plays in the window, and no display can show one (" +
        no_display_reason() + ")");
  for (const std::string& output : {options.output, options.audio, options.input}) {
    if (!output.empty())
      check_output(output);
  }
}

// Needs at least one recorded rate, and the same rate throughout, because the whole recording is
// written under the first one. An application that played at 44100 and then 48000 Hz gets a
// Failure and no file.
void write_audio(const CaptureRun& run, const CaptureResult& result, const fs::path& path,
                 bool shown) {
  if (result.audio_rates.empty())
    throw Failure(path.string() + " not written: the application opened no sound stream" +
                  (shown ? " (a machine without a sound device has none to offer it; "
                           "--headless gives it a virtual one)"
                         : ""));
  for (uint32_t rate : result.audio_rates) {
    if (rate != result.audio_rates[0])
      throw Failure("the application played at " + std::to_string(result.audio_rates[0]) +
                    " and at " + std::to_string(rate) + " Hz: one WAV file has one rate");
  }
  tavix::media::write_wav(path, run.file(tavix::capture::kAudioFile), result.audio_rates[0]);
  std::cout << path.string() << ": sound at " << result.audio_rates[0] << " Hz\n";
}

int record(const RecordOptions& options, const std::vector<std::string>& arguments) {
  std::string script;
  tavix::capture::CaptureRequest request = options.capture.request(script);
  check_options(options, request);
  // Without --frames, request.last keeps what the capture options gave it. With it, the last frame
  // of the range, B, is also the last one asked of the run.
  if (!options.frames.empty()) {
    request.frames = frames_option(options.frames);
    request.last = request.frames[0].last;
  }
  request.record_audio = !options.audio.empty();
  request.record_input = !options.input.empty();
  CaptureRun run(request, script);
  const CaptureTarget target = options.capture.target(arguments);
  const CaptureResult result = run.run(target);
  require_not_timed_out(result, target);
  // Each file is written if it can be, whatever becomes of the others.
  std::string failures;
  // Runs one write and collects its error text, so a failing animation does not keep the sound
  // from being written. Exceptions not derived from std::runtime_error still leave record at once.
  const auto attempt = [&failures](const std::function<void()>& write) {
    try {
      write();
    } catch (const std::runtime_error& error) {  // Failure or MediaError
      failures += (failures.empty() ? "" : "; ") + std::string(error.what());
    }
  };
  if (!options.input.empty())
    attempt([&] {
      tavix::media::replace_file(options.input, run.file(tavix::capture::kInputFile));
      std::cout << options.input << ": input script\n";
    });
  if (!options.output.empty())
    attempt([&] {
      AnimationWriter animation(options.output);
      run.each_frame([&](const tavix::capture::Frame& frame) { animation.add(frame); });
      // Stands before the replacement: when it throws for missing frames, the output path is left
      // untouched although the frames that came were already encoded.
      require_complete(result, request.last, target);
      tavix::media::replace_file(options.output, animation.finish());
      std::cout << options.output << ": frames " << options.frames << '\n';
    });
  if (!options.audio.empty())
    attempt([&] { write_audio(run, result, options.audio, request.show); });
  // All messages are joined with "; " and thrown as one Failure, after every requested file has
  // had its turn. The application's own status is then not returned.
  if (!failures.empty())
    throw Failure(failures);
  return result.returned.value_or(0);
}

}  // namespace

// The callback captures line by reference and asks for the passed-on arguments only when it runs,
// after parsing. The line must therefore outlive the parse.
void add_record_command(CommandLine& line) {
  auto options = std::make_shared<RecordOptions>();
  CLI::App* command = line.add(
      "record", "Record frames as an animation, the sound, or a person's input (ARG... after --)",
      [options, &line] { return record(*options, line.passed_on()); }, PassOn::kAfterDoubleDash);
  add_capture_options(*command, options->capture, Window::kShown, true);
  command->add_option("--frames", options->frames, "Presents A:B for the animation");
  command->add_option("-o,--output", options->output,
                      "The animation: OUT.png (APNG, exact) or "
                      "OUT.gif (256 colours a frame)");
  command->add_option("--audio", options->audio, "Every frame of sound queued, as OUT.wav");
  command->add_option("--input", options->input,
                      "The input the application saw each frame, as a script OUT.tvi");
}

}  // namespace tavix::cli
