// One run of an application under the capture layer, for the tavix
// command's shot, record, play, test and trace: a private folder holding
// the request (and script) the layer reads and what it writes back, the
// run itself (tavix-load on Linux, the capturing carrier under Wine) with
// TAVIX_CAPTURE naming that folder, and what the run kept.
#ifndef TAVIX_TOOLS_TAVIX_CAPTURE_CAPTURE_RUN_H
#define TAVIX_TOOLS_TAVIX_CAPTURE_CAPTURE_RUN_H

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "application_file.h"
#include "capture_request.h"
#include "frame_stream.h"

namespace tavix::cli {

struct CaptureTarget {
  std::filesystem::path application;
  bool windows = false;
  std::vector<std::string> arguments;
  uint32_t timeout_seconds = 0;  // the run is ended after this long; 0: never
};

// What the capture layer says of a finished run.
struct CaptureResult {
  uint64_t presents = 0;
  bool complete = false;            // it ended at the request's last frame
  bool closed = false;              // its window was closed (a scripted, shown run)
  std::optional<int32_t> returned;  // or the application returned this
  std::vector<uint32_t> audio_rates;
  // It was still running after the target's timeout and was ended: only
  // the frames it reached are kept then.
  bool timed_out = false;
};

class CaptureRun {
  using TimeLimit = std::optional<std::chrono::milliseconds>;

 public:
  // The folder, with the request and the script (when it has one) in it.
  CaptureRun(const tavix::capture::CaptureRequest& request, const std::string& script);
  ~CaptureRun();
  CaptureRun(const CaptureRun&) = delete;
  CaptureRun& operator=(const CaptureRun&) = delete;

  // Runs the application and reads the result. Throws Failure when the
  // run ends without one (refused, crashed) or lost frames or sound; a
  // run ended by the timeout is a result with timed_out.
  CaptureResult run(const CaptureTarget& target);

  // The kept frames, one after the other, each handed to `take`; after a
  // timeout, those the application reached.
  void each_frame(const std::function<void(const tavix::capture::Frame&)>& take) const;
  // A file the layer wrote, whole; empty when it wrote none.
  std::string file(const char* name) const;

 private:
  int run_on_linux(const CaptureTarget& target, const TimeLimit& limit) const;
  int run_on_windows(const CaptureTarget& target, const TimeLimit& limit) const;

  std::filesystem::path folder_;
  bool show_;               // the run has a window
  bool timed_out_ = false;  // the run was ended, its files cut short
};

// The script file's text, checked: throws Failure "PATH: line N: REASON".
std::string read_script(const std::filesystem::path& path);

}  // namespace tavix::cli

#endif
