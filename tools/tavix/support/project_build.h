// Building a user's project against this SDK: configured once (Ninja where
// it is installed, this SDK's CMake package), built with its output kept in
// a log that is shown only when something fails.
#ifndef TAVIX_TOOLS_TAVIX_SUPPORT_PROJECT_BUILD_H
#define TAVIX_TOOLS_TAVIX_SUPPORT_PROJECT_BUILD_H

#include <filesystem>
#include <string>

namespace tavix::cli {

struct ProjectBuild {
  std::filesystem::path source;  // holds CMakeLists.txt
  bool release = false;
  std::filesystem::path folder() const { return source / "build"; }
};

// Throws Failure when source holds no project.
ProjectBuild project_in(const std::filesystem::path& source, bool release);

// Configures (when needed) and builds, with a progress line on standard
// output. On failure prints the build's output to standard error and
// returns false.
bool build_project(const ProjectBuild& build);

}  // namespace tavix::cli

#endif
