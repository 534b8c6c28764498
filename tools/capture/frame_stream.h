// The kept frames of a run, as the capture layer writes them into the run's
// folder for the tavix command: each frame's number, the clock at its
// present and its 960 x 640 pixels, of which only the rows that changed
// since the frame before are stored.
#ifndef TAVIX_TOOLS_CAPTURE_FRAME_STREAM_H
#define TAVIX_TOOLS_CAPTURE_FRAME_STREAM_H

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <vector>

#include <tavix/tavix.h>

#include "capture_folder.h"

namespace tavix::capture {

inline constexpr uint32_t kFrameWidth = TAVIX_DISPLAY_WIDTH;
inline constexpr uint32_t kFrameHeight = TAVIX_DISPLAY_HEIGHT;
inline constexpr size_t kFramePixels = size_t{kFrameWidth} * kFrameHeight;

struct Frame {
  uint64_t number = 0;
  uint64_t time_ns = 0;          // the clock the application saw at its present
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows of kFrameWidth
};

class FrameStreamWriter {
 public:
  explicit FrameStreamWriter(OutputFile& file) : file_(file) {}
  // False when the file takes no more.
  bool write(uint64_t number, uint64_t time_ns, const uint32_t* pixels);

 private:
  OutputFile& file_;
  std::vector<uint32_t> previous_;
};

class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FrameStreamReader {
 public:
  explicit FrameStreamReader(std::istream& in) : in_(in) {}
  // The next frame into `frame`; false at the end of the stream. Throws
  // StreamError for a damaged or cut stream.
  bool next(Frame& frame);

 private:
  std::istream& in_;
  std::vector<uint32_t> current_;
};

}  // namespace tavix::capture

#endif
