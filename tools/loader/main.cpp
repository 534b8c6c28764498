// tavix-load [--host LIBRARY] APPLICATION [ARGUMENT...]
//
// Maps an application PIE, binds its imports to the host library (by
// default the libqorven.so beside the application, else the loader's own),
// and runs its tavix_elf_entry under that host's TavixRun with the
// arguments after APPLICATION. The exit code is the application's; a file
// the loader refuses gives one line on stderr and exit code 1. When the
// environment variable TAVIX_CAPTURE names a folder, the application runs
// under the capture layer, which reads that folder's request and writes
// what it keeps there (the tavix command's shot, record, play, test and
// trace).
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "application.h"
#include "argument_line.h"
#include "fault_signals.h"
#include "host.h"
#include "interposer.h"
#include "mapping.h"
#include "posix_capture_folder.h"

namespace tavix::load {
namespace {

struct Options {
  std::string host;
  std::string application;
  int first_argument = 0;  // argv index of the application's path
};

// The mapped application's entry, for the loader's own entry to call, and
// the capture folder the environment names, if any.
tavix_entry Application = nullptr;
std::unique_ptr<tavix::capture::CaptureFolder> Capture;

// Under a capture the application gets the capture layer's table.
TAVIX_CALL int32_t enter_application(const tavix_api* api) {
  if (Capture == nullptr)
    return Application(api);
  std::optional<tavix::capture::Interposer> interposer;
  try {
    interposer.emplace(*api, *Capture, tavix::capture::HostKind::kLinux);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tavix-load: capture: %s\n", error.what());
    return 1;
  }
  return interposer->finish(Application(interposer->table()));
}

// The first libqorven.so beside the application (its $ORIGIN), beside the
// loader (the build tree) or in the loader's ../lib (an install prefix);
// else the library search path. Found here rather than through a run path:
// a sanitizer's dlopen would search its own.
std::string default_host(const std::string& application) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  fs::path loader_dir = fs::read_symlink("/proc/self/exe", ignored).parent_path();
  for (const fs::path& dir : {fs::absolute(application, ignored).parent_path(), loader_dir,
                              loader_dir.parent_path() / "lib"}) {
    fs::path candidate = dir / "libqorven.so";
    if (!dir.empty() && fs::exists(candidate, ignored))
      return candidate.string();
  }
  return "libqorven.so";
}

bool parse_options(int argc, char** argv, Options& options) {
  int index = 1;
  if (index + 1 < argc && std::strcmp(argv[index], "--host") == 0) {
    options.host = argv[index + 1];
    index += 2;
  }
  if (index >= argc)
    return false;
  options.application = argv[index];
  options.first_argument = index;
  if (options.host.empty())
    options.host = default_host(options.application);
  return true;
}

// The dynamic linker does not know the image the loader mapped: the
// loader's own fault report does, and the host then leaves it in place.
alignas(64) uint8_t SignalStack[tavix::fault::kSignalStackSize];
tavix::fault::MappedImage Image;

void report_faults_of(const tavix::elf::ImageLayout& layout, const uint8_t* memory,
                      const std::vector<uint8_t>& bytes, const std::string& path) {
  Image.start = reinterpret_cast<uint64_t>(memory);
  Image.end = Image.start + layout.size();
  Image.bias = Image.start - layout.low;
  Image.file = bytes.data();
  Image.file_size = bytes.size();
  Image.name = path.c_str();
  tavix::fault::set_mapped_image(&Image);
  tavix::fault::install_fault_signals({"TAVIX Linux: ", nullptr}, SignalStack);
}

int load_and_run(const Options& options, int argc, char** argv) {
  Capture = capture_folder_from_environment();
  std::vector<uint8_t> bytes = read_application(options.application);
  tavix::elf::ElfFile file = tavix::elf::check_elf_file(bytes);
  tavix::elf::ImageLayout layout = tavix::elf::image_layout(file);
  HostLibrary host(options.host);
  uint8_t* memory = reserve_image(layout.size());
  tavix::elf::PreparedApplication prepared = tavix::elf::prepare_application(
      file, layout, memory, [&host](std::string_view name) { return host.export_address(name); });
  protect_image(prepared.protections);
  report_faults_of(layout, memory, bytes, options.application);
  Application = reinterpret_cast<tavix_entry>(prepared.entry);

  // The application's path stands where a process has its program name;
  // quoted, so that the standard C layer gets every argument back whole.
  char line[tavix::app::kArgumentLineSize];
  tavix::app::quote_arguments(line, static_cast<size_t>(argc - options.first_argument),
                              argv + options.first_argument);
  return host.run(enter_application, line);
}

}  // namespace
}  // namespace tavix::load

int main(int argc, char** argv) {
  tavix::load::Options options;
  if (!tavix::load::parse_options(argc, argv, options)) {
    std::fputs("usage: tavix-load [--host LIBRARY] APPLICATION [ARGUMENT...]\n", stderr);
    return 1;
  }
  try {
    return tavix::load::load_and_run(options, argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tavix-load: %s: %s\n", options.application.c_str(), error.what());
    return 1;
  }
}
