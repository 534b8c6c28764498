#include "project_build.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "failure.h"
#include "process.h"
#include "sdk_layout.h"

namespace tavix::cli {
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

// The compilers that built the SDK (its package records them), which its
// applications must compile with.
std::vector<std::string> sdk_compilers(const fs::path& package) {
  std::ifstream recorded(package / "TavixCompiler.cmake");
  std::vector<std::string> options;
  for (std::string line; std::getline(recorded, line);) {
    for (const char* language : {"C", "CXX"}) {
      std::string key = std::string("set(TAVIX_SDK_") + language + "_COMPILER ";
      if (line.starts_with(key) && line.ends_with(")"))
        options.push_back(std::string("-DCMAKE_") + language +
                          "_COMPILER=" + line.substr(key.size(), line.size() - key.size() - 1));
    }
  }
  return options;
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
  if (!fs::exists(source, error))
    throw Failure(source.string() + ": no such folder");
  if (!fs::is_directory(source, error))
    throw Failure(source.string() + ": is a file, not a project folder");
  if (!fs::exists(source / "CMakeLists.txt", error))
    throw Failure(source.string() + ": no CMakeLists.txt (tavix new NAME makes a project)");
  return {source, release};
}

bool build_project(const ProjectBuild& build) {
  fs::path folder = build.folder();
  const std::string type = build.release ? "Release" : "RelWithDebInfo";
  std::string configured = configured_type(folder);
  std::vector<std::string> command{
      "cmake", "-S", build.source.string(), "-B", folder.string(), "-DCMAKE_BUILD_TYPE=" + type};
  // The first configure needs the SDK's package: without one (a tavix in a
  // build tree) it is refused before any word of progress or any folder.
  if (configured.empty()) {
    fs::path package = SdkLayout::of_this_program().cmake_package();
    command.push_back("-DTavix_DIR=" + package.string());
    std::vector<std::string> compilers = sdk_compilers(package);
    command.insert(command.end(), compilers.begin(), compilers.end());
    if (find_on_path("ninja"))
      command.insert(command.end(), {"-G", "Ninja"});
  }
  std::error_code error;
  fs::create_directories(folder, error);
  fs::path log = folder / "tavix-build.log";
  fs::remove(log, error);
  if (configured != type) {
    std::printf("tavix: configuring %s (%s)\n", build.source.c_str(), type.c_str());
    std::fflush(stdout);
    if (!step(command, log))
      return false;
  }
  std::printf("tavix: building %s\n", build.source.c_str());
  std::fflush(stdout);
  return step({"cmake", "--build", folder.string()}, log);
}

}  // namespace tavix::cli
