/*
 * Encodes a run of pictures as one animated PNG or GIF, built up in memory. animation_encoder_for
 * picks the encoder from the file name; the caller then passes pictures to add in showing order
 * and calls finish once, at the end, for the bytes. The first picture fixes the size that
 * check_size holds the later ones to. ApngEncoder collects chunks and puts the header before them
 * in finish, while GifEncoder lets giflib append to its string as it goes.
 */
#include "animation_file.h"

#include <gif_lib.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "replace_file.h"

namespace tavix::media {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// Most significant byte first, as PNG wants it: 0x01020304 becomes the bytes 1, 2, 3, 4.
void put_u32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>(value >> shift);
}

void put_u16(std::string& out, uint16_t value) {
  out += static_cast<char>(value >> 8);
  out += static_cast<char>(value);
}

// The length counts the data alone, while the checksum covers type and data; hence the two are
// joined before the crc32 call.
void put_chunk(std::string& out, std::string_view type, std::string_view data) {
  put_u32(out, static_cast<uint32_t>(data.size()));
  std::string body(type);
  body += data;
  out += body;
  put_u32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                           static_cast<uInt>(body.size()))));
}

uint32_t get_u32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

void check_size(const Picture& first, const Picture& next) {
  if (next.width != first.width || next.height != first.height)
    throw MediaError("the frames of an animation differ in size");
}

// APNG: each frame encoded by libpng, its image data moved into the
// animation's chunks (the first frame's as IDAT, the others' as fdAT).
class ApngEncoder : public AnimationEncoder {
 public:
  void add(const Picture& picture, uint32_t shown_ms) override {
    if (frames_ == 0)
      first_ = {picture.width, picture.height, {}};
    check_size(first_, picture);
    const std::string png = encode_png(picture);
    std::string image;
    // A chunk is 12 bytes of length, type and checksum around its data. The walk starts after the
    // 8-byte signature: IHDR at 8 with 13 bytes of data leads to the next chunk at 8 + 12 + 13 =
    // 33. Pieces of image data are joined, as they form one compressed stream.
    for (size_t at = kPngSignature.size(); at + 12 <= png.size();) {
      const uint32_t length = get_u32(png, at);
      const std::string_view type = std::string_view(png).substr(at + 4, 4);
      const std::string_view data = std::string_view(png).substr(at + 8, length);
      if (type == "IHDR" && frames_ == 0)
        header_ = data;
      else if (type == "IDAT")
        image += data;
      at += 12 + size_t{length};
    }
    // The control chunk takes its sequence number before the image data does. Three frames use 0,
    // then 1 and 2, then 3 and 4; the first frame's IDAT carries no number.
    put_chunk(body_, "fcTL", frame_control(shown_ms));
    if (frames_ == 0) {
      put_chunk(body_, "IDAT", image);
    } else {
      std::string data;
      put_u32(data, sequence_++);
      put_chunk(body_, "fdAT", data + image);
    }
    ++frames_;
  }

  std::string finish() override {
    if (frames_ == 0)
      throw MediaError("an animation needs at least one frame");
    // acTL holds the frame count and has to stand before the image data, so the chunks wait in
    // body_ until the count is known.
    std::string out(kPngSignature);
    put_chunk(out, "IHDR", header_);
    std::string control;
    put_u32(control, frames_);
    put_u32(control, 0);  // plays for ever
    put_chunk(out, "acTL", control);
    out += body_;
    put_chunk(out, "IEND", {});
    return out;
  }

 private:
  // The whole canvas, shown for shown_ms, nothing disposed or blended.
  std::string frame_control(uint32_t shown_ms) {
    std::string data;
    put_u32(data, sequence_++);
    put_u32(data, first_.width);
    put_u32(data, first_.height);
    put_u32(data, 0);
    put_u32(data, 0);
    // The delay is a 16-bit numerator over 1000, so a frame shown longer than 65535 ms is cut to
    // that.
    put_u16(data, static_cast<uint16_t>(std::min<uint32_t>(shown_ms, 65535)));
    put_u16(data, 1000);
    data += '\0';
    data += '\0';
    return data;
  }

  Picture first_;
  std::string header_;
  std::string body_;
  uint32_t frames_ = 0;
  uint32_t sequence_ = 0;
};

struct IndexedFrame {
  std::vector<GifColorType> colors;
  std::vector<GifByteType> indices;
};

// Exact colours when a frame has at most 256, else giflib's median cut.
IndexedFrame indexed_frame(const Picture& picture) {
  IndexedFrame frame;
  std::map<uint32_t, GifByteType> palette;
  for (uint32_t pixel : picture.pixels) {
    // The search stops once a 257th colour is found, which is enough to know that an exact palette
    // will not do.
    if (palette.size() > 256)
      break;
    palette.emplace(pixel & 0xFFFFFF, 0);
  }
  frame.indices.resize(picture.pixels.size());
  if (palette.size() <= 256) {
    for (auto& [color, index] : palette) {
      index = static_cast<GifByteType>(frame.colors.size());
      frame.colors.push_back({static_cast<GifByteType>(color >> 16),
                              static_cast<GifByteType>(color >> 8),
                              static_cast<GifByteType>(color)});
    }
    for (size_t i = 0; i < picture.pixels.size(); ++i)
      frame.indices[i] = palette[picture.pixels[i] & 0xFFFFFF];
    return frame;
  }
  std::vector<GifByteType> red, green, blue;
  for (uint32_t pixel : picture.pixels) {
    red.push_back(static_cast<GifByteType>(pixel >> 16));
    green.push_back(static_cast<GifByteType>(pixel >> 8));
    blue.push_back(static_cast<GifByteType>(pixel));
  }
  int count = 256;
  frame.colors.resize(256);
  if (GifQuantizeBuffer(picture.width, picture.height, &count, red.data(), green.data(),
                        blue.data(), frame.indices.data(), frame.colors.data()) != GIF_OK)
    throw MediaError("cannot reduce a frame to 256 colours");
  frame.colors.resize(static_cast<size_t>(count));
  return frame;
}

// giflib's output callback: UserData is the out_ given to EGifOpen. Returning size tells giflib
// that the whole block was written.
int append_to_string(GifFileType* gif, const GifByteType* bytes, int size) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), size);
  return size;
}

void check(int status, const char* what) {
  if (status != GIF_OK)
    throw MediaError(std::string("cannot encode a GIF animation: ") + what);
}

// gif_ is set from the first add until finish, and the destructor closes it when an encoding is
// given up halfway. Closing may still append to out_, which outlives the destructor's body.
class GifEncoder : public AnimationEncoder {
 public:
  ~GifEncoder() override {
    if (gif_ != nullptr) {
      int ignored = 0;
      EGifCloseFile(gif_, &ignored);
    }
  }

  void add(const Picture& picture, uint32_t shown_ms) override {
    if (gif_ == nullptr)
      open(picture);
    check_size(first_, picture);
    IndexedFrame indexed = indexed_frame(picture);
    // A colour map holds a power of two entries.
    int size = 2;
    // 5 colours give a map of 8 and 1 colour a map of 2; the added entries are zero and no index
    // points at them.
    while (size < static_cast<int>(indexed.colors.size()))
      size *= 2;
    indexed.colors.resize(static_cast<size_t>(size));
    ColorMapObject* map = GifMakeMapObject(size, indexed.colors.data());
    // GIF counts hundredths of a second, low byte first: 16 ms rounds to 2, and 3000 ms gives 300,
    // sent as 44 and 1.
    const uint32_t hundredths = std::min<uint32_t>((shown_ms + 5) / 10, 65535);
    const std::array<GifByteType, 4> control = {0, static_cast<GifByteType>(hundredths),
                                                static_cast<GifByteType>(hundredths >> 8), 0};
    // Errors are carried in status up to the check after GifFreeMapObject, so that the map is
    // freed before a failed step throws.
    int status = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, control.size(), control.data());
    if (status == GIF_OK)
      status = EGifPutImageDesc(gif_, 0, 0, static_cast<int>(picture.width),
                                static_cast<int>(picture.height), false, map);
    for (uint32_t row = 0; status == GIF_OK && row < picture.height; ++row)
      status = EGifPutLine(gif_, indexed.indices.data() + size_t{row} * picture.width,
                           static_cast<int>(picture.width));
    GifFreeMapObject(map);
    check(status, "a frame");
  }

  std::string finish() override {
    if (gif_ == nullptr)
      throw MediaError("an animation needs at least one frame");
    int error = 0;
    const int status = EGifCloseFile(gif_, &error);
    // Cleared before the check can throw, so that the destructor does not close the file a second
    // time.
    gif_ = nullptr;
    check(status, "its end");
    return out_;
  }

 private:
  void open(const Picture& picture) {
    first_ = {picture.width, picture.height, {}};
    int error = 0;
    gif_ = EGifOpen(&out_, append_to_string, &error);
    if (gif_ == nullptr)
      throw MediaError(std::string("cannot encode a GIF animation: ") + GifErrorString(error));
    // Extensions need GIF89a, and the version has to be set before the screen descriptor call,
    // which writes it out.
    EGifSetGifVersion(gif_, true);
    int status = EGifPutScreenDesc(gif_, static_cast<int>(picture.width),
                                   static_cast<int>(picture.height), 8, 0, nullptr);
    // Looping for ever: NETSCAPE2.0, sub-block 1, count 0.
    static const GifByteType kApplication[] = "NETSCAPE2.0";
    static const GifByteType kLoop[] = {1, 0, 0};
    if (status == GIF_OK)
      status = EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE);
    // 11 leaves out the literal's closing zero, which sizeof would count.
    if (status == GIF_OK)
      status = EGifPutExtensionBlock(gif_, 11, kApplication);
    if (status == GIF_OK)
      status = EGifPutExtensionBlock(gif_, sizeof kLoop, kLoop);
    if (status == GIF_OK)
      status = EGifPutExtensionTrailer(gif_);
    check(status, "its header");
  }

  GifFileType* gif_ = nullptr;
  std::string out_;
  Picture first_;
};

}  // namespace

std::unique_ptr<AnimationEncoder> animation_encoder_for(const std::filesystem::path& path) {
  // Compared as written, so .PNG in capitals is refused.
  const std::string extension = path.extension().string();
  if (extension == ".png")
    return std::make_unique<ApngEncoder>();
  if (extension == ".gif")
    return std::make_unique<GifEncoder>();
  throw MediaError(path.string() + ": an animation is written as .png or .gif");
}

}  // namespace tavix::media
