// tavix-pack APPLICATION [--gui] [--stub STUB] -o OUTPUT.exe
//
// Makes a Windows program of an application file (see packer.h), which
// runs the file under the qorven.dll beside OUTPUT.exe. Without --stub, the
// stubs are taken from ../lib/tavix/carrier beside this program.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "packer.h"

namespace tavix::pack {
namespace {

namespace fs = std::filesystem;

struct Options {
  std::string application;
  std::string stub;
  std::string output;
  bool graphical = false;
};

bool parse_options(int argc, char** argv, Options& options) {
  for (int index = 1; index < argc; ++index) {
    std::string word = argv[index];
    bool has_value = index + 1 < argc;
    if (word == "--gui")
      options.graphical = true;
    else if (word == "--stub" && has_value)
      options.stub = argv[++index];
    else if (word == "-o" && has_value)
      options.output = argv[++index];
    else if (options.application.empty() && !word.starts_with("-"))
      options.application = word;
    else
      return false;
  }
  if (options.stub.empty()) {
    std::error_code ignored;
    fs::path bin = fs::read_symlink("/proc/self/exe", ignored).parent_path();
    options.stub = carrier_stub_for(bin, options.graphical).string();
  }
  return !options.application.empty() && !options.output.empty();
}

}  // namespace
}  // namespace tavix::pack

int main(int argc, char** argv) {
  tavix::pack::Options options;
  if (!tavix::pack::parse_options(argc, argv, options)) {
    std::fputs("usage: tavix-pack APPLICATION [--gui] [--stub STUB] -o OUTPUT.exe\n", stderr);
    return 1;
  }
  try {
    tavix::pack::pack_application(options.application, options.stub, options.output);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tavix-pack: %s: %s\n", options.application.c_str(), error.what());
    return 1;
  }
}
