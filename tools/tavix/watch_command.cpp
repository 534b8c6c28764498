// tavix watch [DIR] [--app NAME] [--release] [-- ARG...]: builds the
// project, runs its application and, whenever a source is saved, builds
// again and restarts it; a failed build is shown and the last good program
// keeps running.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "failure.h"
#include "process.h"
#include "project_build.h"

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

// Saving a file is often several events (an editor's temporary file, a
// rename): a change counts once no event came for this long.
constexpr int kQuietMilliseconds = 200;
// Closing after a write is watched rather than each write, so a file still being written does not
// count. The moves cover editors that save by renaming, and creation and deletion cover files and
// folders that come and go.
constexpr uint32_t kChangeEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;

// An empty application means that the Watcher derives the name from the project's folder.
struct WatchOptions {
  std::string folder = ".";
  std::string application;
  bool release = false;
};

// Owns one file descriptor and closes it at the end. A negative value throws in the constructor,
// so the destructor never sees one; copying is deleted because two owners would close the same
// descriptor.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {
    if (descriptor_ < 0)
      throw Failure("cannot watch for changes (inotify or signals unavailable)");
  }
  ~Descriptor() { close(descriptor_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// The project's folders, without its build folder and hidden ones; the
// source folder's watch.
int watch_folders(int inotify, const fs::path& source) {
  // Adding a folder that is already watched returns its existing watch descriptor, so this
  // function can be repeated to pick up new folders without doubling events.
  int source_watch = inotify_add_watch(inotify, source.c_str(), kChangeEvents);
  std::error_code error;
  // With the error code, a folder that cannot be opened or advanced through ends the walk instead
  // of throwing.
  for (auto entry = fs::recursive_directory_iterator(source, error);
       entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    std::string name = entry->path().filename().string();
    // Only the build folder directly under the source is left out; one deeper down, such as
    // lib/build, is watched like any other.
    bool skipped = name.starts_with(".") || entry->path() == source / "build";
    if (entry->is_directory() && skipped)
      entry.disable_recursion_pending();
    else if (entry->is_directory())
      inotify_add_watch(inotify, entry->path().c_str(), kChangeEvents);
  }
  return source_watch;
}

// Whether the events waiting concern the sources: not the build folder
// appearing, not hidden files (editors' swap files).
bool drain_changes(int descriptor, int source_watch) {
  // The kernel writes inotify_event records straight into this buffer, so it must have their
  // alignment for the cast below.
  alignas(inotify_event) char buffer[4096];
  bool changed = false;
  // The descriptor is non-blocking, so read() fails once the queue is empty and the loop ends; a
  // blocking one would hang here.
  for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // An event without a name, such as IN_IGNORED for a removed folder or IN_Q_OVERFLOW for lost
      // events, gets an empty string and therefore counts as a change.
      std::string name = event->len > 0 ? event->name : "";
      bool ignored = name.starts_with(".") || (event->wd == source_watch && name == "build");
      changed = changed || !ignored;
      // Records vary in length: the name, with its zero padding, follows the fixed part and len
      // counts both.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return changed;
}

// Holds the project, the watches and the running application. The constructor sets up watches and
// signals before run() starts the first build, so a file saved during that build is queued and
// handled afterwards.
class Watcher {
 public:
  Watcher(const WatchOptions& options, std::vector<std::string> arguments)
      : build_(project_in(options.folder, options.release)),
        arguments_(std::move(arguments)),
        inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
        signals_(stop_signals()) {
    // For a source of "." in /home/u/app the normalised path is "/home/u/app/", whose filename is
    // empty; the parent path then yields "app". A path without the trailing slash gives its name
    // at once.
    std::string name = options.application;
    if (name.empty())
      name = fs::absolute(build_.source).lexically_normal().filename().string();
    if (name.empty())
      name = fs::absolute(build_.source).lexically_normal().parent_path().filename().string();
    application_ = build_.folder() / name;
    source_watch_ = watch_folders(inotify_.get(), build_.source);
  }

  // Builds once, then waits without a time limit for a change, a stop signal or the end of the
  // application. A stop signal ends the loop, stops the application and returns 0.
  int run() {
    rebuild();
    for (;;) {
      // Rebuilt on every turn because the program may have started or ended; the third entry
      // exists only while one is running.
      std::vector<pollfd> waiting{{inotify_.get(), POLLIN, 0}, {signals_.get(), POLLIN, 0}};
      if (program_)
        waiting.push_back({program_->exit_descriptor(), POLLIN, 0});
      if (::poll(waiting.data(), waiting.size(), -1) < 0)
        continue;
      // Looked at first, so that a stop request does not wait for another build.
      if (waiting[1].revents != 0)
        break;
      // Handled before the changes: report_end() clears program_, so a rebuild in the same turn
      // starts the application even if its file stayed the same.
      if (waiting.size() > 2 && waiting[2].revents != 0)
        report_end();
      if (waiting[0].revents != 0 && changes_settled())
        rebuild();
    }
    if (program_)
      program_->stop();
    return 0;
  }

 private:
  // The signals must be blocked, or their default action would end this process before signalfd
  // could deliver them as readable data.
  static int stop_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    return signalfd(-1, &set, SFD_CLOEXEC);
  }

  // Whether the sources changed, once the events have stopped coming.
  bool changes_settled() {
    // Each further event restarts the quiet period: with events at 0, 150 and 300 ms, the loop
    // ends at about 500 ms. Draining comes before the wait, since unread events would make poll()
    // return at once.
    pollfd events{inotify_.get(), POLLIN, 0};
    bool changed = false;
    do
      changed = drain_changes(inotify_.get(), source_watch_) || changed;
    while (::poll(&events, 1, kQuietMilliseconds) > 0);
    // Folders made meanwhile are watched too.
    watch_folders(inotify_.get(), build_.source);
    return changed;
  }

  // On an error, such as a file not built yet, this gives the smallest time value instead of
  // throwing, which differs from that of a freshly built file.
  fs::file_time_type application_time() const {
    std::error_code error;
    return fs::last_write_time(application_, error);
  }

  // Builds; restarts the application when the build changed it (or it
  // is not running).
  void rebuild() {
    // Taken before the build, to tell afterwards whether the application file was written again.
    fs::file_time_type before = application_time();
    if (!build_project(build_)) {
      std::fprintf(stderr, "tavix watch: the build failed%s; waiting for the next change\n",
                   program_ ? " (the last good program keeps running)" : "");
      return;
    }
    std::error_code error;
    if (!fs::exists(application_, error)) {
      std::fprintf(stderr, "tavix watch: the build made no %s (name the application with --app)\n",
                   application_.c_str());
      return;
    }
    // A build that left the file untouched does not disturb the running program; without a running
    // one, the start goes ahead regardless.
    if (program_ && application_time() == before)
      return;
    // The old program is stopped before the new one starts, so the two never run side by side.
    if (program_)
      program_->stop();
    program_.reset();
    ProcessSpec spec;
    spec.command = {fs::absolute(application_).string()};
    spec.command.insert(spec.command.end(), arguments_.begin(), arguments_.end());
    std::printf("tavix: running %s\n", application_.c_str());
    // Flushed so that this line comes before the application's own output even when stdout is a
    // pipe or a file.
    std::fflush(stdout);
    program_ = std::make_unique<ChildProcess>(spec);
  }

  // Called when the exit descriptor is ready. Clearing program_ takes that descriptor out of the
  // next poll() and lets the next successful build start the application again.
  void report_end() {
    std::optional<int> status = program_->poll_status();
    if (!status)
      return;
    std::printf("tavix: %s ended with status %d; waiting for changes\n", application_.c_str(),
                *status);
    std::fflush(stdout);
    program_.reset();
  }

  ProjectBuild build_;
  std::vector<std::string> arguments_;
  fs::path application_;
  Descriptor inotify_;
  int source_watch_ = -1;
  Descriptor signals_;
  // Null while nothing runs: before the first successful build and after the application has
  // ended.
  std::unique_ptr<ChildProcess> program_;
};

}  // namespace

void add_watch_command(CommandLine& line) {
  // Shared with the callback, which runs after parsing and creates the Watcher only then, from the
  // filled options.
  auto options = std::make_shared<WatchOptions>();
  CLI::App* command = line.add(
      "watch",
      "Build and run, then build and restart on every saved change (ARG... after -- go to the "
      "application)",
      [options, &line] { return Watcher(*options, line.passed_on()).run(); },
      PassOn::kAfterDoubleDash);
  command->add_option("DIR", options->folder, "The project's folder (default: here)");
  command->add_option("--app", options->application,
                      "The application to run (default: the one named like DIR)");
  command->add_flag("--release", options->release, "Optimised, without debugging information");
}

}  // namespace tavix::cli
