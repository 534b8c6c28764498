// The frames file: what is read back is what was written, and a damaged
// or cut file is refused rather than read as frames.
#include <gtest/gtest.h>

#include <sstream>

#include "capture_request.h"
#include "frame_stream.h"
#include "memory_file.h"
#include "slot_families.h"

namespace {

using tavix::capture::Frame;
using tavix::capture::FrameStreamReader;
using tavix::capture::FrameStreamWriter;
using tavix::capture::kFramePixels;
using tavix::capture::kFrameWidth;
using tavix::capture::StreamError;

// Builds pictures from a seed, sends them through FrameStreamWriter into memory, and gives the
// bytes, whole or damaged, to FrameStreamReader. The same seed gives the same picture, which lets
// a test choose which frames repeat. The last test does the same round trip for the text form of a
// CaptureRequest.
std::vector<uint32_t> frame_of(uint32_t seed) {
  std::vector<uint32_t> pixels(kFramePixels);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * seed);
  return pixels;
}

// Numbers start at 10 and times step by 1000, so neither can be mistaken for the frame's index
// when read back.
std::string written(const std::vector<std::vector<uint32_t>>& frames) {
  tavix::capture::test::MemoryFile file;
  FrameStreamWriter writer(file);
  for (size_t i = 0; i < frames.size(); ++i)
    EXPECT_TRUE(writer.write(10 + i, 1000 * i, frames[i].data()));
  return file.bytes;
}

TEST(FrameStream, ReadsBackEveryFrameWithOnlyTheChangedRowsStored) {
  std::vector<std::vector<uint32_t>> frames = {frame_of(3), frame_of(3), frame_of(3)};
  // Pixel 9 of row 5 differs; the second frame repeats the first exactly.
  frames[2][5 * kFrameWidth + 9] = 0xFF123456u;  // one row changes
  const std::string bytes = written(frames);
  // Three frames stored in full would take 3 * kFramePixels * 4 bytes, so staying under two shows
  // the saving.
  EXPECT_LT(bytes.size(), 2 * kFramePixels * 4) << "unchanged rows are not stored again";
  std::istringstream in(bytes);
  FrameStreamReader reader(in);
  Frame frame;
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_TRUE(reader.next(frame));
    EXPECT_EQ(frame.number, 10 + i);
    EXPECT_EQ(frame.time_ns, 1000 * i);
    EXPECT_EQ(frame.pixels, frames[i]) << "frame " << i;
  }
  // The end of a whole file is a plain false, not a StreamError; the next test relies on that
  // difference.
  EXPECT_FALSE(reader.next(frame));
}

TEST(FrameStream, RefusesACutOrDamagedFile) {
  const std::string bytes = written({frame_of(1), frame_of(2)});
  // One copy lacks its last byte, one stops after 20 bytes, and one has its first four bytes
  // replaced.
  for (std::string damaged :
       {bytes.substr(0, bytes.size() - 1), bytes.substr(0, 20), "XXXX" + bytes.substr(4)}) {
    std::istringstream in(damaged);
    FrameStreamReader reader(in);
    Frame frame;
    // Reads to the end, because a cut in the last frame may show only after earlier frames were
    // read.
    EXPECT_THROW(
        {
          while (reader.next(frame)) {
          }
        },
        StreamError);
  }
}

TEST(CaptureRequest, ReadsBackWhatItWritesAndRefusesTheRest) {
  tavix::capture::CaptureRequest request;
  request.frames = {{3, 3}, {10, 20}};
  request.last = 20;
  request.fixed_step_ms = 16;
  request.script = true;
  request.record_audio = true;
  request.trace_families = tavix::capture::kFamilyFiles | tavix::capture::kFamilyHeap;
  // Equality covers the single frame 3-3 as well as the range 10-20.
  EXPECT_EQ(tavix::capture::parse_request(tavix::capture::format_request(request)), request);
  // Besides bad values, these include a reversed range, a trailing comma, an unknown key, a key
  // given twice and a key without a value.
  for (const char* refused : {"frames 0\n", "frames 5-4\n", "frames 3,\n", "show 2\n", "last -1\n",
                              "colour 1\n", "last 1\nlast 2\n", "trace files,disk\n", "show\n"})
    EXPECT_THROW(tavix::capture::parse_request(refused), tavix::capture::RequestError) << refused;
}

}  // namespace
