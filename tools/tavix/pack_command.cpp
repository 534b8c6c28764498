// tavix pack APP [--gui] [-o APP.exe]: the Windows program of an
// application file, as tavix-pack makes it, with this SDK's carrier stub.
#include <cstdio>
#include <memory>
#include <string>

#include "application_file.h"
#include "commands.h"
#include "failure.h"
#include "sdk_layout.h"
#include "windows_program.h"

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

struct PackOptions {
  std::string application;
  std::string output;
  bool graphical = false;
};

// Reads and checks the application first, so a file that is no application is refused before any
// output path is worked out.
int pack(const PackOptions& options) {
  ApplicationFile file = read_application_file(options.application);
  // read_application_file accepts packed programs too, but packing needs the bare application
  // file, so that kind is turned away here.
  if (file.kind == FileKind::kPackedProgram)
    throw Failure(options.application + ": is already a packed Windows program");
  fs::path output = options.output;
  if (output.empty()) {
    output = file.path;
    // Appends to the whole name and does not replace an extension: demo becomes demo.exe, and
    // demo.bin becomes demo.bin.exe, in the same folder as the application.
    output += ".exe";
  }
  pack_with_sdk(file, SdkLayout::of_this_program(), output, options.graphical);
  std::printf("packed %s (run it beside qorven.dll)\n", output.c_str());
  return 0;
}

}  // namespace

void add_pack_command(CommandLine& line) {
  // Shared with the callback, which runs after this function has returned and reads what the
  // parser stored.
  auto options = std::make_shared<PackOptions>();
  CLI::App* command = line.add("pack", "Make the Windows program APP.exe of an application file",
                               [options] { return pack(*options); });
  command->add_option("APP", options->application, "The application file")->required();
  command->add_flag("--gui", options->graphical,
                    "The graphical subsystem: no console window of its own on Windows");
  command->add_option("-o,--output", options->output, "The program to write (default: APP.exe)");
}

}  // namespace tavix::cli
