// tavix-pack APPLICATION [--gui] [--stub STUB] -o OUTPUT.exe
//
// Makes a Windows program of an application file: the carrier stub (the
// console one, or with --gui the graphical one), then the application file
// byte for byte, then the trailer that tells the stub where it is. The stub
// runs the file under the qorven.dll beside OUTPUT.exe. Without --stub, the
// stubs are taken from ../lib/tavix/carrier beside this program.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "elf_file.h"
#include "load_error.h"
#include "static_symbol.h"
#include "trailer.h"

namespace tavix_pack {
namespace {

namespace fs = std::filesystem;
using tavix_elf::LoadError;

constexpr const char* kServicesName = "tavix_app_required_services";

struct Options {
  std::string application;
  std::string stub;
  std::string output;
  bool graphical = false;
};

std::string default_stub(bool graphical) {
  std::error_code ignored;
  fs::path here = fs::read_symlink("/proc/self/exe", ignored).parent_path();
  const char* name = graphical ? "tavix-carrier-gui.exe" : "tavix-carrier-console.exe";
  return (here.parent_path() / "lib" / "tavix" / "carrier" / name).string();
}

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
  if (options.stub.empty())
    options.stub = default_stub(options.graphical);
  return !options.application.empty() && !options.output.empty();
}

std::vector<uint8_t> read_file(const std::string& path, const char* what) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw LoadError(std::string("cannot read the ") + what + " " + path);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_all(std::ofstream& out, const void* bytes, size_t size) {
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// Into a neighbour first, so that a failed pack leaves no half program.
void write_program(const Options& options, const std::vector<uint8_t>& stub,
                   const std::vector<uint8_t>& application, uint64_t services) {
  const tavix_carrier::Trailer trailer =
      tavix_carrier::make_trailer(stub.size(), application, services);
  std::string partial = options.output + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    write_all(out, stub.data(), stub.size());
    write_all(out, application.data(), application.size());
    write_all(out, &trailer, sizeof trailer);
    out.close();
    if (!out)
      throw LoadError("cannot write " + partial);
  }
  std::error_code error;
  fs::rename(partial, options.output, error);
  if (error) {
    fs::remove(partial, error);
    throw LoadError("cannot write " + options.output);
  }
  chmod(options.output.c_str(), 0755);
}

void pack(const Options& options) {
  std::vector<uint8_t> application = read_file(options.application, "application");
  // A file the carrier would refuse is refused now, with the same words.
  tavix_elf::ElfFile file = tavix_elf::check_elf_file(application);
  uint64_t services = tavix_elf::read_static_u64(file, kServicesName);
  std::vector<uint8_t> stub = read_file(options.stub, "carrier stub");
  if (stub.size() < 2 || stub[0] != 'M' || stub[1] != 'Z')
    throw LoadError("the carrier stub " + options.stub + " is not a Windows program");
  write_program(options, stub, application, services);
}

}  // namespace
}  // namespace tavix_pack

int main(int argc, char** argv) {
  tavix_pack::Options options;
  if (!tavix_pack::parse_options(argc, argv, options)) {
    std::fputs("usage: tavix-pack APPLICATION [--gui] [--stub STUB] -o OUTPUT.exe\n", stderr);
    return 1;
  }
  try {
    tavix_pack::pack(options);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tavix-pack: %s: %s\n", options.application.c_str(), error.what());
    return 1;
  }
}
