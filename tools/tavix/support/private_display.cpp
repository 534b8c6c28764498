/*
 * Starts Xvfb on a display number the server picks itself and learns that number through a pipe.
 * The constructor returns only once the number has arrived, so name_ is ready for clients from
 * then on.
 */
#include "private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>

#include "failure.h"

namespace tavix::cli {
namespace {

// Xvfb starts in well under a second; a loaded machine gets far longer.
constexpr int kStartLimitMilliseconds = 60000;

class Pipe {
 public:
  Pipe() {
    if (pipe2(ends_, O_CLOEXEC) != 0)
      throw Failure("cannot start Xvfb: no pipe");
  }
  ~Pipe() {
    close(ends_[0]);
    close_write();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int read_end() const { return ends_[0]; }
  int write_end() const { return ends_[1]; }
  void close_write() {
    if (ends_[1] >= 0)
      close(ends_[1]);
    // Marks the end as closed, so that the destructor does not close it a second time.
    ends_[1] = -1;
  }

 private:
  int ends_[2];
};

// Xvfb writes the display's number and a newline once it accepts clients.
std::string read_display_number(int descriptor) {
  std::string number;
  for (;;) {
    pollfd ready{descriptor, POLLIN, 0};
    // The limit holds for each byte, not for the whole number.
    if (::poll(&ready, 1, kStartLimitMilliseconds) <= 0)
      return {};
    char c = 0;
    if (read(descriptor, &c, 1) != 1)
      return {};
    if (c == '\n')
      return number;
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return {};
    number += c;
  }
}

}  // namespace

PrivateDisplay::PrivateDisplay() {
  if (!find_on_path("Xvfb"))
    throw Failure("no X display that answers, and no Xvfb to make one: apt-get install xvfb");
  Pipe pipe;
  ProcessSpec spec;
  spec.command = {"Xvfb",     "-displayfd", std::to_string(pipe.write_end()),
                  "-noreset", "-nolisten",  "tcp",
                  "-screen",  "0",          "1024x768x24"};
  spec.streams = Streams::kDiscarded;
  spec.kept_descriptor = pipe.write_end();
  spec.ends_with_tavix = true;
  server_ = std::make_unique<ChildProcess>(spec);
  // With tavix's own copy closed, the read below sees the end of the pipe if Xvfb exits early,
  // instead of waiting out the limit.
  pipe.close_write();
  std::string number = read_display_number(pipe.read_end());
  // Empty stands for a timeout, a closed pipe or an unexpected character. Throwing here destroys
  // server_, which stops an Xvfb still running.
  if (number.empty())
    throw Failure("the private X server (Xvfb) did not start");
  name_ = ":" + number;
}

}  // namespace tavix::cli
