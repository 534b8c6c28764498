#include "project_build.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

#include "failure.h"
#include "process.h"
#include "sdk_layout.h"

namespace tavix_cli {
namespace {

namespace fs = std::filesystem;

// The build type the folder was configured with, empty if it was not.
std::string configured_type(const fs::path& folder) {
  std::ifstream cache(folder / "CMakeCache.txt");
  const std::string key = "CMAKE_BUILD_TYPE:";
  for (std::string line; std::getline(cache, line);)
    if (line.starts_with(key))
      return line.substr(line.find('=') + 1);
  return {};
}

bool step(const std::vector<std::string>& command, const fs::path& log) {
  ProcessSpec spec;
  spec.command = command;
  spec.streams = Streams::kLogged;
  spec.log = log;
  if (run_process(spec) == 0)
    return true;
  std::ifstream text(log);
  std::cerr << text.rdbuf();
  return false;
}

}  // namespace

ProjectBuild project_in(const fs::path& source, bool release) {
  std::error_code error;
  if (!fs::is_directory(source, error))
    throw Failure(source.string() + ": no such folder");
  if (!fs::exists(source / "CMakeLists.txt", error))
    throw Failure(source.string() + ": no CMakeLists.txt (tavix new NAME makes a project)");
  return {source, release};
}

bool build_project(const ProjectBuild& build) {
  fs::path folder = build.folder();
  const std::string type = build.release ? "Release" : "RelWithDebInfo";
  std::error_code error;
  fs::create_directories(folder, error);
  fs::path log = folder / "tavix-build.log";
  fs::remove(log, error);
  std::string configured = configured_type(folder);
  if (configured != type) {
    std::printf("tavix: configuring %s (%s)\n", build.source.c_str(), type.c_str());
    std::fflush(stdout);
    std::vector<std::string> command{
        "cmake", "-S", build.source.string(), "-B", folder.string(), "-DCMAKE_BUILD_TYPE=" + type};
    if (configured.empty()) {
      command.push_back("-DTavix_DIR=" + SdkLayout::of_this_program().cmake_package().string());
      if (find_on_path("ninja"))
        command.insert(command.end(), {"-G", "Ninja"});
    }
    if (!step(command, log))
      return false;
  }
  std::printf("tavix: building %s\n", build.source.c_str());
  std::fflush(stdout);
  return step({"cmake", "--build", folder.string()}, log);
}

}  // namespace tavix_cli
