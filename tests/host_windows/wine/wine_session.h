// A private Xvfb and a private Wine prefix whose server draws on it, and the
// Windows programs a test runs there.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "x_server.h"

namespace qorven::test {

// The tree's prefix copied (hard links, 0.02 s) so that this session's Wine
// server, and the desktop it starts, belong to this session's display: Wine
// binds the display when its server starts. Without a display no window can
// be created at all.
class WineSession {
 public:
  enum class display { private_x_server, none };
  explicit WineSession(display with = display::private_x_server);
  ~WineSession();
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;
  bool ready() const { return ready_; }
  // Copies a packed program beside qorven.dll in the session's own folder;
  // the copy's path, empty on failure.
  std::string install(const std::string& program) const;

 private:
  std::unique_ptr<qorven::test::PrivateXServer> x_;
  std::string prefix_;
  bool ready_ = false;
};

// A Windows program under the session's Wine, its standard output read line
// by line.
class WineProgram {
 public:
  WineProgram(const WineSession& session, const std::vector<std::string>& command);
  ~WineProgram();
  WineProgram(const WineProgram&) = delete;
  WineProgram& operator=(const WineProgram&) = delete;

  // Reads lines until one equals `line`; false if none does within about
  // 30 seconds or the output ends first.
  bool wait_for_line(const std::string& line);
  // Every line read so far, or, after wait_for_exit, every line.
  const std::vector<std::string>& lines() const { return lines_; }
  // Reads what is left, waits for the end; the exit code, or -1 (killed
  // after about 30 seconds, or not a normal exit).
  int wait_for_exit();

 private:
  bool read_line();
  pid_t pid_ = -1;
  int output_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
};

// Runs a program to its end; its output and exit code.
struct finished_program {
  std::vector<std::string> lines;
  int exit_code;
};
finished_program run_to_end(const WineSession& session, const std::vector<std::string>& command);

// A path the Windows tree gave through the environment.
std::string tree_path(const char* variable);
// The same file as Windows programs name it (drive Z: is the root).
std::string windows_path(const std::string& path);

}  // namespace qorven::test
