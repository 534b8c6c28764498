// What the capturing subcommands share beyond running: frame numbers given
// on the command line, frames as pictures, and the check that the
// application got as far as asked.
#ifndef TAVIX_TOOLS_TAVIX_CAPTURE_FRAME_PICTURES_H
#define TAVIX_TOOLS_TAVIX_CAPTURE_FRAME_PICTURES_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "capture_request.h"
#include "capture_run.h"
#include "frame_stream.h"
#include "png_file.h"

namespace tavix::cli {

// "10,20-30" of option `name`; throws Failure naming the option.
std::vector<tavix::capture::FrameRange> frame_ranges_option(const std::string& name,
                                                            const std::string& text);
uint64_t last_frame(const std::vector<tavix::capture::FrameRange>& ranges);

tavix::media::Picture picture_of(const tavix::capture::Frame& frame);
// As PNG, whole or not at all; throws Failure.
void write_picture(const std::filesystem::path& path, const tavix::capture::Frame& frame);

// Throws Failure when a file could not be written at `path` (its folder is
// missing or read-only), so that a run does not end in a failed write.
void check_output(const std::filesystem::path& path);

// Throws Failure when the application ended, its window was closed or the
// timeout ended it before it presented frame `last`.
void require_complete(const CaptureResult& result, uint64_t last, const CaptureTarget& target);
// Throws Failure when the timeout ended the application.
void require_not_timed_out(const CaptureResult& result, const CaptureTarget& target);

}  // namespace tavix::cli

#endif
