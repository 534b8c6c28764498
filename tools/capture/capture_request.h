// What the tavix command asks of a capturing run, as the text it writes
// into the run's folder ("request") and the loader or carrier reads back.
// One "NAME VALUE" line each, every name once, in any order:
//   frames 10,20-30     presents whose frames are kept (1 is the first)
//   last 30             the run ends after this present (0: when the application does)
//   fixed-step 16       virtual clock: milliseconds per present (0: the host's clock)
//   show 0|1            forward presentation, input and audio to the host's window and device
//   script 0|1          replay the folder's script.tvi
//   record-input 0|1    write the input the application saw as input.tvi
//   record-audio 0|1    write every frame the application queued as audio.pcm
//   trace FAMILY,...    write one line per slot call of those families as trace.txt
#ifndef TAVIX_TOOLS_CAPTURE_CAPTURE_REQUEST_H
#define TAVIX_TOOLS_CAPTURE_CAPTURE_REQUEST_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavix::capture {

struct FrameRange {
  uint64_t first = 0;
  uint64_t last = 0;

  bool operator==(const FrameRange&) const = default;
};

struct CaptureRequest {
  std::vector<FrameRange> frames;
  uint64_t last = 0;
  uint32_t fixed_step_ms = 0;
  bool show = false;
  bool script = false;
  bool record_input = false;
  bool record_audio = false;
  uint32_t trace_families = 0;

  bool keeps(uint64_t frame) const;
  bool operator==(const CaptureRequest&) const = default;
};

class RequestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws RequestError naming the line and what is wrong with it.
CaptureRequest parse_request(std::string_view text);
std::string format_request(const CaptureRequest& request);

// "10,20-30" as ranges (each first <= last, frames from 1); throws
// RequestError for anything else.
std::vector<FrameRange> parse_frame_ranges(std::string_view text);
std::string format_frame_ranges(const std::vector<FrameRange>& ranges);

// Fixed names of the files in a run's folder.
inline constexpr char kRequestFile[] = "request";
inline constexpr char kScriptFile[] = "script.tvi";
inline constexpr char kFramesFile[] = "frames.bin";
inline constexpr char kAudioFile[] = "audio.pcm";
inline constexpr char kInputFile[] = "input.tvi";
inline constexpr char kTraceFile[] = "trace.txt";
inline constexpr char kResultFile[] = "result";

// The environment variable that names the folder for tavix-load and the
// capturing carrier.
inline constexpr char kCaptureVariable[] = "TAVIX_CAPTURE";

}  // namespace tavix::capture

#endif
