/*
 * Converts between image files and packed pixels by running `convert`, with headerless 8-bit RGB
 * in between: piped back when reading, through a scratch file when writing.
 */
#include "picture_file.h"

#include <filesystem>
#include <fstream>

#include "sdl_test_support.h"

namespace tavix::showcase::test {

std::vector<uint32_t> read_picture(const std::string& path) {
  const std::string rgb = qorven::test::command_output("convert '" + path + "' -depth 8 rgb:-");
  std::vector<uint32_t> pixels(rgb.size() / 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Without the uint8_t step, a signed char 0xFF would widen to 0xFFFFFFFF and overwrite the
    // other channels.
    const auto byte = [&](size_t k) { return static_cast<uint32_t>(uint8_t(rgb[3 * i + k])); };
    pixels[i] = byte(0) << 16 | byte(1) << 8 | byte(2);
  }
  return pixels;
}

bool write_picture(const std::string& path, const std::vector<uint32_t>& pixels) {
  const std::filesystem::path folder = qorven::test::scratch_dir();
  const std::filesystem::path raw = folder / "picture.rgb";
  {
    // The enclosing block closes the stream, so all bytes are flushed before `convert` reads them.
    std::ofstream out(raw, std::ios::binary);
    for (uint32_t pixel : pixels) {
      const char rgb[3] = {char(pixel >> 16), char(pixel >> 8), char(pixel)};
      out.write(rgb, sizeof rgb);
    }
  }
  // Raw RGB carries no dimensions, so `pixels` must hold 960 * 640 = 614400 values in row order.
  const std::string size = std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight);
  const int status = qorven::test::run_command("convert -size " + size + " -depth 8 rgb:'" +
                                               raw.string() + "' -strip png:'" + path + "'");
  std::filesystem::remove_all(folder);
  return status == 0;
}

}  // namespace tavix::showcase::test
