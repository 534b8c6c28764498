// tavix new NAME [--c | --cpp] [--stdc]: a project folder that builds and
// runs at once with this SDK: CMakeLists.txt, one source, a .gitignore.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "commands.h"
#include "failure.h"
#include "file_io.h"

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

// Filled by the command-line parser and read by make_project once parsing is done. Only c picks
// the language: with --cpp, or with neither flag, it stays false and the source is C++.
struct NewOptions {
  std::string folder;
  bool c = false;
  bool cpp = false;
  bool stdc = false;
};

// The templates are raw strings, so the \n in a greeting stays a backslash and an n, and reaches
// the generated source as an escape sequence. make_project replaces each @NAME@ through filled.
constexpr const char* kTableSourceC =
    R"(/* @NAME@: a TAVIX application. tavix_cpp_main receives the host's
 * table (see <tavix/application.h>) and returns the exit status. */
#include <tavix/application.h>

int32_t tavix_cpp_main(const tavix_api* api) {
  api->text_write("hello from @NAME@\n");
  return 0;
}
)";

constexpr const char* kTableSourceCpp =
    R"(// @NAME@: a TAVIX application. tavix_cpp_main receives the host's
// table (see <tavix/application.h>) and returns the exit status.
#include <tavix/application.h>

extern "C" int32_t tavix_cpp_main(const tavix_api* api) {
  api->text_write("hello from @NAME@\n");
  return 0;
}
)";

constexpr const char* kStdcSourceC = R"(/* @NAME@: a TAVIX application on the standard C layer
 * (see <tavix/stdc.h>): main, stdio, files. */
#include <stdio.h>

int main(int argc, char** argv) {
  printf("hello from @NAME@\n");
  for (int i = 1; i < argc; ++i)
    printf("argument %d: %s\n", i, argv[i]);
  return 0;
}
)";

constexpr const char* kStdcSourceCpp = R"(// @NAME@: a TAVIX application on the standard C layer
// (see <tavix/stdc.h>): main, stdio, files.
#include <cstdio>

int main(int argc, char** argv) {
  std::printf("hello from @NAME@\n");
  for (int i = 1; i < argc; ++i)
    std::printf("argument %d: %s\n", i, argv[i]);
  return 0;
}
)";

// @STDC@ stands directly before SOURCES because its value brings its own trailing space: it
// becomes "STDC " or nothing, and neither case leaves a gap or joins two words.
constexpr const char* kProject = R"(cmake_minimum_required(VERSION 3.25)
project(@NAME@ @LANGUAGE@)
find_package(Tavix REQUIRED)
# WINDOWS: also @NAME@.exe, with qorven.dll beside it.
tavix_add_application(@NAME@ @STDC@SOURCES @SOURCE@ WINDOWS)
)";

// A letter, then letters, digits, - or _: a name CMake, both systems and
// a shell take as it is.
bool is_application_name(const std::string& name) {
  // The parameter is unsigned char because std::isalnum is undefined for a negative value, which a
  // plain char holding a non-ASCII byte can be.
  auto allowed = [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; };
  return !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) &&
         std::all_of(name.begin(), name.end(), allowed);
}

// Replaces every occurrence of key, searching from the start again after each one. A value that
// contained its own key would therefore loop for ever; the callers here pass checked names and
// fixed words, none of which can hold an @.
std::string filled(std::string text, const std::string& key, const std::string& value) {
  for (size_t at; (at = text.find(key)) != std::string::npos;)
    text.replace(at, key.size(), value);
  return text;
}

// Checks the name and the folder before it creates anything, so a refused request leaves the disk
// as it was.
int make_project(const NewOptions& options) {
  fs::path folder = options.folder;
  std::string name = folder.filename().string();
  // A path with a trailing slash has an empty filename: for "apps/demo/" the name comes from the
  // parent path "apps/demo", which gives "demo".
  if (name.empty())
    name = folder.parent_path().filename().string();
  // This also refuses "." and "..", whose first character is not a letter.
  if (!is_application_name(name))
    throw Failure("\"" + name +
                  "\" cannot name an application: a letter, then letters, digits, - or _");
  std::error_code error;
  // A folder that exists but is empty is accepted and filled. One with contents, or a plain file
  // of that name, is refused, so nothing already there is overwritten.
  if (fs::exists(folder, error) && !(fs::is_directory(folder) && fs::is_empty(folder)))
    throw Failure(folder.string() + " already exists");
  fs::create_directories(folder, error);
  // The error code decides, not the return value: create_directories also returns false when the
  // folder was there already, which is allowed here.
  if (error)
    throw Failure("cannot make " + folder.string() + ": " + error.message());

  bool c = options.c;
  std::string source = name + (c ? ".c" : ".cpp");
  const char* text =
      options.stdc ? (c ? kStdcSourceC : kStdcSourceCpp) : (c ? kTableSourceC : kTableSourceCpp);
  write_text_file(folder / source, filled(text, "@NAME@", name));
  // For the name demo with --c and --stdc, the steps below give project(demo C) and
  // tavix_add_application(demo STDC SOURCES demo.c WINDOWS).
  std::string project = filled(kProject, "@NAME@", name);
  project = filled(project, "@LANGUAGE@", c ? "C" : "CXX");
  project = filled(project, "@STDC@", options.stdc ? "STDC " : "");
  write_text_file(folder / "CMakeLists.txt", filled(project, "@SOURCE@", source));
  write_text_file(folder / ".gitignore", "build/\n");
  std::printf("made %s: build it with tavix build %s, run it with tavix run %s\n", folder.c_str(),
              folder.c_str(), (folder / "build" / name).c_str());
  return 0;
}

}  // namespace

void add_new_command(CommandLine& line) {
  // The parser writes into these fields after this function has returned. The callback's copy of
  // the shared pointer keeps them alive until then.
  auto options = std::make_shared<NewOptions>();
  CLI::App* command = line.add("new", "Make a project folder that builds and runs at once",
                               [options] { return make_project(*options); });
  command->add_option("NAME", options->folder, "The folder to make; its name names the application")
      ->required();
  CLI::Option* c = command->add_flag("--c", options->c, "A C source");
  CLI::Option* cpp = command->add_flag("--cpp", options->cpp, "A C++ source (the default)");
  // Giving both flags is a parse error, so make_project never has to choose between them.
  c->excludes(cpp);
  command->add_flag("--stdc", options->stdc,
                    "On the standard C layer: main(argc, argv), stdio and files");
}

}  // namespace tavix::cli
