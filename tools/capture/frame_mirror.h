// The frames a capture keeps. The host composes its layers straight into
// its window and offers no way to read them back through the table, so the
// mirror keeps a second drawing state of its own, built from the same
// drawing code the hosts use: every graphics and layer call goes to the
// host, as always, and then to the mirror, whose composition is then the
// frame the host shows.
#ifndef TAVIX_TOOLS_CAPTURE_FRAME_MIRROR_H
#define TAVIX_TOOLS_CAPTURE_FRAME_MIRROR_H

#include <cstdint>

#include <tavix/tavix.h>

namespace tavix::capture {

class FrameMirror {
 public:
  // A drawing state whose base layer starts as the host's does (opaque
  // black on Linux, white on Windows). One mirror at a time.
  explicit FrameMirror(uint32_t base_fill);
  ~FrameMirror();
  FrameMirror(const FrameMirror&) = delete;
  FrameMirror& operator=(const FrameMirror&) = delete;

  // False when the mirror's buffers could not be had.
  bool ready() const { return ready_; }
  // Replaces table's graphics and layer slots (not gfx_present) with ones
  // that call host's and then draw into the mirror; the application gets
  // the host's results.
  void install(tavix_api& table, const tavix_api& host);
  // The frame as the host composes it now: kFramePixels pixels.
  const uint32_t* compose();
  // True once a layer call's result differed between the host and the
  // mirror (a host out of memory, say): the frames may differ as well.
  bool lost_track() const;

 private:
  bool ready_;
};

}  // namespace tavix::capture

#endif
