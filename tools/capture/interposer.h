// The capture layer between a host and an application: it takes the
// host's table and hands the application a copy in which the presentation,
// input, audio and clock slots (and, for a trace, every slot) are wrapped
// as the run's request asks; every other slot is the host's own. Used by
// tavix-load on Linux and by the capturing carrier on Windows.
#ifndef TAVIX_TOOLS_CAPTURE_INTERPOSER_H
#define TAVIX_TOOLS_CAPTURE_INTERPOSER_H

#include <memory>

#include <tavix/tavix.h>

#include "capture_folder.h"

namespace tavix::capture {

enum class HostKind { kLinux, kWindows };

class Interposer {
 public:
  // Reads the folder's request (and script) and prepares the copy of host.
  // Throws std::runtime_error naming what is wrong (a bad request or
  // script, a file that cannot be made). One at a time.
  Interposer(const tavix_api& host, CaptureFolder& folder, HostKind kind);
  ~Interposer();
  Interposer(const Interposer&) = delete;
  Interposer& operator=(const Interposer&) = delete;

  // The table for the application.
  const tavix_api* table() const;
  // The application's entry returned `code`: writes what the run kept and
  // its result. Returns the code.
  int32_t finish(int32_t code);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tavix::capture

#endif
