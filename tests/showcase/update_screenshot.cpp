// update_screenshot PATH: runs the showcase under a private X server and
// writes what its window shows as the PNG file PATH.
#include <cstdio>

#include "picture_file.h"
#include "showcase_run.h"
#include "x_server.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PICTURE.png\n", argv[0]);
    return 2;
  }
  qorven::test::PrivateXServer x;
  if (!x.running()) {
    std::fprintf(stderr, "update_screenshot: no X server\n");
    return 1;
  }
  tavix::showcase::test::ShowcaseRun run({"--frames", "600"});
  const std::string window = run.wait_until_shown() ? qorven::test::find_runtime_window() : "";
  if (window.empty() ||
      !tavix::showcase::test::write_picture(argv[1], qorven::test::window_pixels(window))) {
    std::fprintf(stderr, "update_screenshot: no picture of the showcase\n");
    return 1;
  }
  return run.wait_for_exit() == 0 ? 0 : 1;
}
