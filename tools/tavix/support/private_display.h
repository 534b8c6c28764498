// An X server of tavix's own (Xvfb) for runs on a machine without a
// display: the Windows host offers graphics, which every application's
// start-up requires, only when it can make its window.
#ifndef TAVIX_TOOLS_TAVIX_SUPPORT_PRIVATE_DISPLAY_H
#define TAVIX_TOOLS_TAVIX_SUPPORT_PRIVATE_DISPLAY_H

#include <memory>
#include <string>

#include "process.h"

namespace tavix::cli {

class PrivateDisplay {
 public:
  // Starts Xvfb and waits until it accepts clients. Throws Failure when
  // Xvfb is missing or does not start.
  PrivateDisplay();
  // ":N", for DISPLAY.
  const std::string& name() const { return name_; }

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string name_;
};

}  // namespace tavix::cli

#endif
