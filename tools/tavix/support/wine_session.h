// Running Windows programs under Wine the same way on every machine: a Wine
// prefix of tavix's own in the user's cache folder (made once), a copy of it
// with a server of its own for each session (Wine binds the X display when
// its server starts, and concurrent sessions must not share one), a private
// X server when no display is set, and ALSA's null device when the machine
// has no sound card. Commands that run a program under Wine (run --windows,
// the capture and debugging ones) share this.
#ifndef TAVIX_TOOLS_TAVIX_SUPPORT_WINE_SESSION_H
#define TAVIX_TOOLS_TAVIX_SUPPORT_WINE_SESSION_H

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "private_display.h"
#include "process.h"
#include "sdk_layout.h"

namespace tavix::cli {

struct WindowsRun {
  std::filesystem::path program;  // APP.exe, with qorven.dll beside it
  std::vector<std::string> arguments;
  std::vector<std::string> environment;  // more changes for this run (see ProcessSpec)
  // What starts the program under Wine, in front of it and its arguments;
  // a debugger's own start (winedbg --gdb) may take wine's place.
  std::vector<std::string> launcher{"wine"};
  Streams streams = Streams::kInherited;
  std::filesystem::path log;                            // for Streams::kLogged
  std::optional<std::chrono::milliseconds> time_limit;  // see ProcessSpec
};

// The path a Windows program under Wine names `path` by (Wine shows the
// whole Linux file system as drive Z:).
std::string windows_path(const std::filesystem::path& path);

// The user's cache folder for tavix: $XDG_CACHE_HOME/tavix or ~/.cache/tavix.
std::filesystem::path tavix_cache_folder();

enum class WineDisplay {
  kUsers,    // DISPLAY when its server answers, otherwise a private X server
  kPrivate,  // a private X server whatever DISPLAY says (nothing is shown)
};

class WineSession {
 public:
  // Throws Failure when Wine is missing, the prefix cannot be made, or no
  // display can be had.
  explicit WineSession(const SdkLayout& sdk, WineDisplay display = WineDisplay::kUsers);
  ~WineSession();
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  // The X display the session's programs use (":N").
  const std::string& display() const { return display_; }
  // The environment changes every Wine process of the session needs.
  const std::vector<std::string>& environment() const { return environment_; }
  // A folder of the session's own, removed with it (or by the next session
  // when tavix was killed).
  const std::filesystem::path& scratch() const { return scratch_; }

  // Runs the program and returns its exit status.
  int run(const WindowsRun& run) const;
  // What starts it, for a caller that does not wait for it at once.
  ProcessSpec process(const WindowsRun& run) const;

 private:
  void make_prefix(const SdkLayout& sdk, const std::filesystem::path& cache);
  void start_server() const;

  std::filesystem::path scratch_;
  int lock_descriptor_ = -1;  // held while the session lives
  std::unique_ptr<PrivateDisplay> private_display_;
  std::string display_;
  std::vector<std::string> environment_;
};

}  // namespace tavix::cli

#endif
