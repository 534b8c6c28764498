/*
 * Converts between Picture and PNG bytes with libpng's simplified interface. write_png encodes in
 * memory and then hands the bytes to replace_file, so a failed encoding does not touch the target;
 * read_png fills the pixels straight from an open file. The alpha byte is dropped on writing.
 */
#include "png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "replace_file.h"

namespace tavix::media {
namespace {

std::vector<uint8_t> rgb_bytes(const Picture& picture) {
  std::vector<uint8_t> bytes;
  bytes.reserve(picture.pixels.size() * 3);
  for (uint32_t pixel : picture.pixels) {
    bytes.push_back(static_cast<uint8_t>(pixel >> 16));
    bytes.push_back(static_cast<uint8_t>(pixel >> 8));
    bytes.push_back(static_cast<uint8_t>(pixel));
  }
  return bytes;
}

}  // namespace

std::string encode_png(const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGB;
  const std::vector<uint8_t> rgb = rgb_bytes(picture);
  png_alloc_size_t size = 0;
  // The call without a buffer measures: it sets size to the bytes needed, and the second call
  // fills a string of that length. A row stride of 0 means rows without padding, as rgb_bytes
  // makes them.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr))
    throw MediaError(std::string("cannot encode a PNG picture: ") + image.message);
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
    throw MediaError(std::string("cannot encode a PNG picture: ") + image.message);
  bytes.resize(size);
  return bytes;
}

void write_png(const std::filesystem::path& path, const Picture& picture) {
  replace_file(path, encode_png(picture));
}

Picture read_png(const std::filesystem::path& path) {
  std::error_code ignored;
  // fopen can open a directory for reading, so one is refused here with its own reason.
  if (std::filesystem::is_directory(path, ignored))
    throw MediaError("cannot read " + path.string() + ": " + std::strerror(EISDIR));
  // Opened here, so that a file that cannot be read is told from one that
  // is not a PNG file (libpng says "Read Error" to both).
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file)
    throw MediaError("cannot read " + path.string() + ": " + std::strerror(errno));
  const std::string not_png = path.string() + ": not a PNG file, or a cut one";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_stdio(&image, file.get()))
    throw MediaError(not_png);
  // Bytes B, G, R, A: one little-endian 0xAARRGGBB pixel.
  image.format = PNG_FORMAT_BGRA;
  Picture picture;
  picture.width = image.width;
  picture.height = image.height;
  // Widened before multiplying, so that the product is not cut to 32 bits.
  picture.pixels.resize(size_t{image.width} * image.height);
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    throw MediaError(not_png);
  }
  return picture;
}

}  // namespace tavix::media
