// Animated pictures of a run's frames: APNG (through libpng's encoder,
// every pixel exact) or GIF (through giflib, at most 256 colours a frame:
// a frame with more is reduced by giflib's median cut, so GIF is for
// looking at, PNG for comparing).
#ifndef TAVIX_TOOLS_TAVIX_MEDIA_ANIMATION_FILE_H
#define TAVIX_TOOLS_TAVIX_MEDIA_ANIMATION_FILE_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "png_file.h"

namespace tavix::media {

// Frames are added one at a time, so that a long recording is held
// compressed, never as raw frames.
class AnimationEncoder {
 public:
  virtual ~AnimationEncoder() = default;
  // A frame shown for shown_ms before the next; all frames one size.
  virtual void add(const Picture& picture, uint32_t shown_ms) = 0;
  // The file's bytes; throws MediaError when no frame was added.
  virtual std::string finish() = 0;
};

// By the name's extension, .png (APNG) or .gif; throws MediaError for
// any other.
std::unique_ptr<AnimationEncoder> animation_encoder_for(const std::filesystem::path& path);

}  // namespace tavix::media

#endif
