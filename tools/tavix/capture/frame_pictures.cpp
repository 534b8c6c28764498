#include "frame_pictures.h"

#include <algorithm>

#include "failure.h"
#include "replace_file.h"

namespace tavix::cli {

std::vector<tavix::capture::FrameRange> frame_ranges_option(const std::string& name,
                                                            const std::string& text) {
  try {
    return tavix::capture::parse_frame_ranges(text);
  } catch (const tavix::capture::RequestError& error) {
    throw Failure(name + ": " + error.what());
  }
}

uint64_t last_frame(const std::vector<tavix::capture::FrameRange>& ranges) {
  uint64_t last = 0;
  for (const tavix::capture::FrameRange& range : ranges)
    last = std::max(last, range.last);
  return last;
}

tavix::media::Picture picture_of(const tavix::capture::Frame& frame) {
  return {tavix::capture::kFrameWidth, tavix::capture::kFrameHeight, frame.pixels};
}

void write_picture(const std::filesystem::path& path, const tavix::capture::Frame& frame) {
  try {
    tavix::media::write_png(path, picture_of(frame));
  } catch (const tavix::media::MediaError& error) {
    throw Failure(error.what());
  }
}

void check_output(const std::filesystem::path& path) {
  try {
    tavix::media::check_replaceable(path);
  } catch (const tavix::media::MediaError& error) {
    throw Failure(error.what());
  }
}

void require_not_timed_out(const CaptureResult& result, const CaptureTarget& target) {
  if (result.timed_out)
    throw Failure("the application was still running after " +
                  std::to_string(target.timeout_seconds) + " s (--timeout) and was ended");
}

void require_complete(const CaptureResult& result, uint64_t last, const CaptureTarget& target) {
  if (result.timed_out)
    throw Failure("frame " + std::to_string(last) +
                  " was never presented: the application was still running after " +
                  std::to_string(target.timeout_seconds) + " s (--timeout) and was ended");
  if (result.closed)
    throw Failure("the window was closed after " + std::to_string(result.presents) +
                  " presents, before frame " + std::to_string(last));
  if (!result.complete)
    throw Failure("the application ended after " + std::to_string(result.presents) +
                  " presents, before frame " + std::to_string(last));
}

}  // namespace tavix::cli
