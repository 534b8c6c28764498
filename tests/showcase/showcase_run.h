// The showcase as a child process under the private X server.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tavix::showcase::test {

class ShowcaseRun {
 public:
  // Starts the showcase with these arguments, the pointer outside its window,
  // on SDL's software renderer and dummy audio, so that what it shows does
  // not depend on the machine; `environment` ("NAME=VALUE") comes on top.
  explicit ShowcaseRun(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment = {});
  ~ShowcaseRun();
  ShowcaseRun(const ShowcaseRun&) = delete;
  ShowcaseRun& operator=(const ShowcaseRun&) = delete;

  // Waits until the showcase has presented its first frame (it prints its
  // help then); false if it does not within about a minute.
  bool wait_until_shown();
  // Waits about a minute for the showcase to end; its exit code, or -1 if
  // it did not end (it is killed then) or did not exit normally.
  int wait_for_exit();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

}  // namespace tavix::showcase::test
