/*
 * Stores each kept frame as a header, a bit mask of rows and the pixels of the rows whose bit is
 * set, and rebuilds whole frames from that. Writer and reader each hold the last full frame, so
 * frames can be read only in order from the first. The first frame has nothing to differ from and
 * stores every row.
 */
#include "frame_stream.h"

#include <array>
#include <cstring>

namespace tavix::capture {
namespace {

constexpr std::array<char, 4> kMagic = {'T', 'V', 'X', 'F'};
// One bit per row, rounded up to whole bytes: 640 rows take 80 bytes, and row 10 is bit 2 of byte
// 1.
constexpr size_t kRowMaskBytes = (kFrameHeight + 7) / 8;
constexpr size_t kRowBytes = size_t{kFrameWidth} * sizeof(uint32_t);

// Written and read as raw memory, 32 bytes; reserved puts number on an 8-byte boundary without
// hidden padding.
struct FrameHeader {
  std::array<char, 4> magic;
  uint32_t width;
  uint32_t height;
  uint32_t reserved;
  uint64_t number;
  uint64_t time_ns;
};

bool row_changed(const std::vector<uint32_t>& previous, const uint32_t* pixels, uint32_t row) {
  return previous.empty() || std::memcmp(previous.data() + size_t{row} * kFrameWidth,
                                         pixels + size_t{row} * kFrameWidth, kRowBytes) != 0;
}

}  // namespace

bool FrameStreamWriter::write(uint64_t number, uint64_t time_ns, const uint32_t* pixels) {
  const FrameHeader header{kMagic, kFrameWidth, kFrameHeight, 0, number, time_ns};
  std::array<uint8_t, kRowMaskBytes> mask{};
  for (uint32_t row = 0; row < kFrameHeight; ++row) {
    if (row_changed(previous_, pixels, row))
      mask[row / 8] |= static_cast<uint8_t>(1u << (row % 8));
  }
  bool written = file_.write(&header, sizeof header) && file_.write(mask.data(), mask.size());
  for (uint32_t row = 0; written && row < kFrameHeight; ++row) {
    if (mask[row / 8] & (1u << (row % 8)))
      written = file_.write(pixels + size_t{row} * kFrameWidth, kRowBytes);
  }
  previous_.assign(pixels, pixels + kFramePixels);
  return written;
}

bool FrameStreamReader::next(Frame& frame) {
  FrameHeader header{};
  in_.read(reinterpret_cast<char*>(&header), sizeof header);
  // No byte at all is the regular end; a header cut part way fails the next check and throws.
  if (in_.gcount() == 0 && in_.eof())
    return false;
  if (in_.gcount() != sizeof header || header.magic != kMagic || header.width != kFrameWidth ||
      header.height != kFrameHeight)
    throw StreamError("the captured frames are damaged");
  std::array<uint8_t, kRowMaskBytes> mask{};
  in_.read(reinterpret_cast<char*>(mask.data()), mask.size());
  if (!in_)
    throw StreamError("the captured frames are cut off");
  // Before the first frame there are no earlier pixels that a row left out of the mask could keep.
  const bool first = current_.empty();
  current_.resize(kFramePixels);
  for (uint32_t row = 0; row < kFrameHeight; ++row) {
    const bool stored = (mask[row / 8] & (1u << (row % 8))) != 0;
    if (first && !stored)
      throw StreamError("the captured frames are damaged");
    if (stored)
      in_.read(reinterpret_cast<char*>(current_.data() + size_t{row} * kFrameWidth), kRowBytes);
    if (!in_)
      throw StreamError("the captured frames are cut off");
  }
  frame.number = header.number;
  frame.time_ns = header.time_ns;
  frame.pixels = current_;
  return true;
}

}  // namespace tavix::capture
