// tavix build [DIR] [--release]: configures DIR/build once and builds it.
#include <memory>
#include <string>

#include "commands.h"
#include "failure.h"
#include "project_build.h"

namespace tavix::cli {
namespace {

struct BuildOptions {
  std::string folder = ".";
  bool release = false;
};

int build(const BuildOptions& options) {
  if (!build_project(project_in(options.folder, options.release)))
    throw Failure("the build of " + options.folder + " failed");
  return 0;
}

}  // namespace

void add_build_command(CommandLine& line) {
  auto options = std::make_shared<BuildOptions>();
  CLI::App* command = line.add("build", "Configure (once) and build a project in DIR/build",
                               [options] { return build(*options); });
  command->add_option("DIR", options->folder, "The project's folder (default: here)");
  command->add_flag("--release", options->release, "Optimised, without debugging information");
}

}  // namespace tavix::cli
