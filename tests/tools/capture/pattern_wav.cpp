// pattern_wav OUT.wav: the sound capture_probe queues, computed here from
// the same rule, as the WAV file a recording of it must equal.
#include <cstdint>
#include <cstdio>
#include <string>

#include "wav_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: pattern_wav OUT.wav\n", stderr);
    return 2;
  }
  constexpr int kFrames = 30000;
  std::string samples;
  for (int i = 0; i < kFrames; ++i) {
    for (int16_t sample : {static_cast<int16_t>(i * 7), static_cast<int16_t>(-i * 5)}) {
      samples += static_cast<char>(sample & 0xFF);
      samples += static_cast<char>((sample >> 8) & 0xFF);
    }
  }
  tavix::media::write_wav(argv[1], samples, 44100);
  return 0;
}
