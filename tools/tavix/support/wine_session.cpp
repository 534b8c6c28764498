#include "wine_session.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "failure.h"
#include "machine.h"
#include "windows_command_line.h"

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kReadyMark = ".tavix-ready";  // what wine-prefix.sh leaves when done

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

int run_quietly(std::vector<std::string> command, const std::vector<std::string>& environment) {
  ProcessSpec spec;
  spec.command = std::move(command);
  spec.environment = environment;
  spec.streams = Streams::kDiscarded;
  return run_process(spec);
}

// Each session holds a lock on a file of its folder while it lives; a
// folder whose lock is free was left by a tavix that was killed.
constexpr const char* kInUseMark = "in-use";

int lock_in_use(const fs::path& folder, int mode) {
  int descriptor = open((folder / kInUseMark).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor >= 0 && flock(descriptor, mode) != 0) {
    close(descriptor);
    return -1;
  }
  return descriptor;
}

void remove_abandoned_sessions(const fs::path& sessions) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(sessions, error)) {
    // A folder without the mark is one another tavix has only just made.
    if (!fs::exists(entry.path() / kInUseMark, error))
      continue;
    int descriptor = lock_in_use(entry.path(), LOCK_EX | LOCK_NB);
    if (descriptor >= 0) {
      fs::remove_all(entry.path(), error);
      close(descriptor);
    }
  }
}

// The mark appears only once it is locked: another tavix that saw it
// unlocked for a moment would take this live session for an abandoned one.
int mark_in_use(const fs::path& folder) {
  const fs::path unready = folder / "in-use.new";
  int descriptor = open(unready.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0)
    return -1;
  std::error_code error;
  if (flock(descriptor, LOCK_EX) == 0)
    fs::rename(unready, folder / kInUseMark, error);
  return descriptor;
}

fs::path make_scratch(const fs::path& cache, int& lock) {
  fs::path sessions = cache / "sessions";
  std::error_code error;
  fs::create_directories(sessions, error);
  remove_abandoned_sessions(sessions);
  std::string pattern = (sessions / "run-XXXXXX").string();
  if (error || mkdtemp(pattern.data()) == nullptr)
    throw Failure("cannot make a folder in " + sessions.string());
  lock = mark_in_use(pattern);
  return pattern;
}

// DISPLAY when its server answers; Wine would fail on a stale one (an old
// ssh session's) with the host's report, so that gets a private server.
std::string users_display() {
  std::string name = variable("DISPLAY");
  if (!name.empty() && !x_display_answers(name)) {
    std::fprintf(stderr, "tavix: DISPLAY %s does not answer; using a private X server\n",
                 name.c_str());
    return "";
  }
  return name;
}

}  // namespace

std::string windows_path(const fs::path& path) {
  std::string text = "Z:" + fs::absolute(path).string();
  for (char& c : text) {
    if (c == '/')
      c = '\\';
  }
  return text;
}

fs::path tavix_cache_folder() {
  std::string cache = variable("XDG_CACHE_HOME");
  if (!cache.empty() && fs::path(cache).is_absolute())
    return fs::path(cache) / "tavix";
  std::string home = variable("HOME");
  if (home.empty())
    throw Failure("no cache folder: neither XDG_CACHE_HOME nor HOME is set");
  return fs::path(home) / ".cache" / "tavix";
}

WineSession::WineSession(const SdkLayout& sdk, WineDisplay display) {
  if (!find_on_path("wine") || !find_on_path("wineserver"))
    throw Failure("Wine is not installed (no wine on PATH): apt-get install wine wine64");
  fs::path cache = tavix_cache_folder();
  scratch_ = make_scratch(cache, lock_descriptor_);
  try {
    make_prefix(sdk, cache);
    if (display == WineDisplay::kUsers)
      display_ = users_display();
    if (display_.empty()) {
      private_display_ = std::make_unique<PrivateDisplay>();
      display_ = private_display_->name();
    }
    environment_ = {"WINEPREFIX=" + (scratch_ / "prefix").string(), "DISPLAY=" + display_,
                    "WINEDLLOVERRIDES=mscoree,mshtml="};
    // Wine's hints on standard error ("wine32 is missing") are not the program's.
    if (variable("WINEDEBUG").empty())
      environment_.push_back("WINEDEBUG=-all");
    if (variable("ALSA_CONFIG_PATH").empty() && !has_sound_card())
      environment_.push_back("ALSA_CONFIG_PATH=" +
                             (sdk.wine_scripts() / "wine-null-sound.conf").string());
    start_server();
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
    close(lock_descriptor_);
    throw;
  }
}

WineSession::~WineSession() {
  for (const char* step : {"-k", "-w"}) {
    try {
      run_quietly({"wineserver", step}, environment_);
    } catch (const Failure&) {
      // Nothing left to end.
    }
  }
  std::error_code ignored;
  fs::remove_all(scratch_, ignored);
  close(lock_descriptor_);
}

// The user's prefix once (wine-prefix.sh, under a lock), then this
// session's copy of it (wine-prefix-copy.sh: hard links, registry copied).
void WineSession::make_prefix(const SdkLayout& sdk, const fs::path& cache) {
  fs::path base = cache / "wine-prefix";
  std::error_code error;
  if (!fs::exists(base / kReadyMark, error))
    std::fprintf(stderr,
                 "tavix: making the Wine prefix for Windows runs in %s (once; it takes seconds)\n",
                 base.c_str());
  fs::path log = cache / "wine-prefix.log";
  fs::remove(log, error);
  ProcessSpec spec;
  spec.command = {"bash", (sdk.wine_scripts() / "wine-prefix-copy.sh").string(), base.string(),
                  (scratch_ / "prefix").string()};
  spec.streams = Streams::kLogged;
  spec.log = log;
  if (run_process(spec) != 0)
    throw Failure("cannot make the Wine prefix in " + base.string() + " (see " + log.string() +
                  ")");
  // Without a device behind drive Z: (the root folder), Wine says on the
  // program's standard error that it cannot read the volume's label; the
  // serial it reports is the same either way.
  fs::create_symlink("/dev/null", scratch_ / "prefix" / "dosdevices" / "z::", error);
}

// Wine's helper processes inherit the streams of the process that starts
// its server: started first with every stream on /dev/null, they hold no
// pipe of the program's open after it ends.
void WineSession::start_server() const {
  run_quietly({"wineserver", "-p", "30"}, environment_);
  if (run_quietly({"wine", "cmd", "/c", "exit"}, environment_) != 0)
    throw Failure("Wine does not start in " + (scratch_ / "prefix").string());
}

int WineSession::run(const WindowsRun& run) const {
  return run_process(process(run));
}

ProcessSpec WineSession::process(const WindowsRun& run) const {
  check_windows_command_line(windows_path(fs::absolute(run.program).lexically_normal()),
                             run.arguments);
  ProcessSpec spec;
  spec.command = run.launcher;
  spec.command.push_back(run.program.string());
  spec.command.insert(spec.command.end(), run.arguments.begin(), run.arguments.end());
  spec.environment = environment_;
  spec.environment.insert(spec.environment.end(), run.environment.begin(), run.environment.end());
  spec.streams = run.streams;
  spec.log = run.log;
  spec.time_limit = run.time_limit;
  spec.under_wine = true;
  return spec;
}

}  // namespace tavix::cli
