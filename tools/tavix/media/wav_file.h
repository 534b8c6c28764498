// WAV files of what an application queued: 16-bit stereo PCM.
#ifndef TAVIX_TOOLS_TAVIX_MEDIA_WAV_FILE_H
#define TAVIX_TOOLS_TAVIX_MEDIA_WAV_FILE_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tavix::media {

// samples: interleaved left and right signed 16-bit little-endian values.
std::string encode_wav(std::string_view samples, uint32_t rate);
// Whole or not at all; throws MediaError.
void write_wav(const std::filesystem::path& path, std::string_view samples, uint32_t rate);

}  // namespace tavix::media

#endif
