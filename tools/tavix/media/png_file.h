// PNG files of frames, through libpng: 0xAARRGGBB pixels in rows of
// `width`, written as 8-bit RGB (the display is opaque).
#ifndef TAVIX_TOOLS_TAVIX_MEDIA_PNG_FILE_H
#define TAVIX_TOOLS_TAVIX_MEDIA_PNG_FILE_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavix::media {

struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB
};

// The PNG file's bytes; throws MediaError.
std::string encode_png(const Picture& picture);
// encode_png into path, whole or not at all.
void write_png(const std::filesystem::path& path, const Picture& picture);
// Throws MediaError naming the file and the reason.
Picture read_png(const std::filesystem::path& path);

}  // namespace tavix::media

#endif
