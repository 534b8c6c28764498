/*
 * Puts a 44-byte header in front of raw samples and writes the result through replace_file.
 */
#include "wav_file.h"

#include "replace_file.h"

namespace tavix::media {
namespace {

// Least significant byte first, as RIFF wants it: 0x01020304 becomes 4, 3, 2, 1.
void put_u32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out += static_cast<char>(value >> shift);
}

void put_u16(std::string& out, uint16_t value) {
  out += static_cast<char>(value);
  out += static_cast<char>(value >> 8);
}

}  // namespace

std::string encode_wav(std::string_view samples, uint32_t rate) {
  constexpr uint16_t kChannels = 2;
  constexpr uint16_t kBytesPerFrame = kChannels * sizeof(int16_t);
  // The RIFF size field counts the 36 header bytes after it plus the samples, and the sum has to
  // fit 32 bits.
  if (samples.size() > UINT32_MAX - 36)
    throw MediaError("the sound is too long for a WAV file");
  std::string out = "RIFF";
  put_u32(out, static_cast<uint32_t>(36 + samples.size()));
  out += "WAVEfmt ";
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, kChannels);
  put_u32(out, rate);
  // Bytes per second: 48000 frames of 4 bytes make 192000.
  put_u32(out, rate * kBytesPerFrame);
  put_u16(out, kBytesPerFrame);
  put_u16(out, 16);
  out += "data";
  put_u32(out, static_cast<uint32_t>(samples.size()));
  out += samples;
  return out;
}

void write_wav(const std::filesystem::path& path, std::string_view samples, uint32_t rate) {
  replace_file(path, encode_wav(samples, rate));
}

}  // namespace tavix::media
