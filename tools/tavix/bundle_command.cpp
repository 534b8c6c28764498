// tavix bundle APP (--linux | --windows) -o OUT: what a user of the
// application needs on one system, as a folder or a .tar.gz / .zip: the
// application and its host side by side, and a text saying how to run it.
#include <cstdio>
#include <memory>
#include <string>

#include "application_file.h"
#include "archive_writer.h"
#include "commands.h"
#include "failure.h"
#include "file_io.h"
#include "sdk_layout.h"
#include "windows_program.h"

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

struct BundleOptions {
  std::string application;
  std::string output;
  bool for_linux = false;
  bool for_windows = false;
  bool graphical = false;
};

constexpr const char* kLinuxText =
    "@NAME@ for Linux (x86-64), made with TAVIX.\n"
    "\n"
    "Run it from this folder:  ./@NAME@ [ARGUMENT...]\n"
    "It needs glibc 2.35, the libstdc++ of GCC 12 (GLIBCXX_3.4.30) and SDL2 2.24,\n"
    "or later (Debian 12 has all three: apt-get install libsdl2-2.0-0).\n"
    "libqorven.so beside it is the host it runs on: keep the two files together.\n";

constexpr const char* kWindowsText =
    "@NAME@ for Windows (x86-64), made with TAVIX.\r\n"
    "\r\n"
    "Run @NAME@.exe; from a console, to see what it prints:  @NAME@.exe [ARGUMENT...]\r\n"
    "qorven.dll beside it is the host it runs on: keep the two files together.\r\n";

void write_readme(const fs::path& path, std::string text, const std::string& name) {
  for (size_t at; (at = text.find("@NAME@")) != std::string::npos;)
    text.replace(at, std::string_view("@NAME@").size(), name);
  write_text_file(path, text);
}

void stage_linux(const ApplicationFile& file, const SdkLayout& sdk, const fs::path& folder) {
  std::string name = application_name(file.path);
  write_file(folder / name, file.application(), 0755);
  copy_to(sdk.host_library(), folder / "libqorven.so");
  write_readme(folder / "README.txt", kLinuxText, name);
}

void stage_windows(const ApplicationFile& file, const SdkLayout& sdk, const fs::path& folder,
                   bool graphical) {
  std::string name = application_name(file.path);
  fs::path program = folder / (name + ".exe");
  if (file.kind == FileKind::kPackedProgram)
    copy_to(file.path, program);
  else
    pack_with_sdk(file, sdk, program, graphical);
  copy_to(sdk.windows_host(), folder / "qorven.dll");
  write_readme(folder / "README.txt", kWindowsText, name);
}

// A folder beside the output, so that the last step is a rename.
fs::path staging_folder(const fs::path& output) {
  fs::path parent = fs::absolute(output).parent_path();
  std::string pattern = (parent / ".tavix-bundle-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw Failure("cannot make a folder in " + parent.string());
  return pattern;
}

int bundle(const BundleOptions& options) {
  ApplicationFile file = read_application_file(options.application);
  // The subsystem is the stub's, chosen when the file is packed.
  if (options.graphical && file.kind == FileKind::kPackedProgram)
    throw Failure(file.path.string() + ": is packed already: --gui needs the application file");
  SdkLayout sdk = SdkLayout::of_this_program();
  fs::path output = options.output;
  std::error_code error;
  if (fs::exists(output, error))
    throw Failure(output.string() + " already exists");
  if (!archive_format_of(output) && names_other_archive(output))
    throw Failure(output.string() +
                  ": names an archive tavix cannot write (it writes .tar.gz, .tgz and .zip, "
                  "and a folder for any other name)");
  fs::path staging = staging_folder(output);
  try {
    if (options.for_linux)
      stage_linux(file, sdk, staging);
    else
      stage_windows(file, sdk, staging, options.graphical);
    if (std::optional<ArchiveFormat> format = archive_format_of(output)) {
      write_archive(staging, archive_stem(output), output, *format);
      fs::remove_all(staging, error);
    } else {
      fs::rename(staging, output);
      fs::permissions(output, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
  } catch (...) {
    fs::remove_all(staging, error);
    throw;
  }
  std::printf("bundled %s\n", output.c_str());
  return 0;
}

}  // namespace

void add_bundle_command(CommandLine& line) {
  auto options = std::make_shared<BundleOptions>();
  CLI::App* command = line.add(
      "bundle",
      "What a user needs to run the application on one system: a folder, or by OUT's name a "
      ".tar.gz or .zip",
      [options] { return bundle(*options); });
  command->add_option("APP", options->application, "The application file, or a packed APP.exe")
      ->required();
  CLI::Option* for_linux =
      command->add_flag("--linux", options->for_linux, "For Linux: APP, libqorven.so");
  CLI::Option* for_windows =
      command->add_flag("--windows", options->for_windows, "For Windows: APP.exe, qorven.dll");
  for_linux->excludes(for_windows);
  command
      ->add_flag("--gui", options->graphical,
                 "With --windows: the graphical subsystem (no console window)")
      ->needs(for_windows);
  command->add_option("-o,--output", options->output, "The folder, .tar.gz or .zip to write")
      ->required();
  command->callback([options] {
    if (!options->for_linux && !options->for_windows)
      throw CLI::RequiredError("--linux or --windows");
  });
}

}  // namespace tavix::cli
