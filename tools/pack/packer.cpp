#include "packer.h"

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "elf_file.h"
#include "load_error.h"
#include "static_symbol.h"
#include "trailer.h"

namespace tavix::pack {
namespace {

namespace fs = std::filesystem;
using tavix::elf::LoadError;

constexpr const char* kServicesName = "tavix_app_required_services";

std::vector<uint8_t> read_file(const fs::path& path, const char* what) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw LoadError(std::string("cannot read the ") + what + " " + path.string());
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_all(std::ofstream& out, const void* bytes, size_t size) {
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

void write_program(const fs::path& output, const std::vector<uint8_t>& stub,
                   const std::vector<uint8_t>& application, uint64_t services) {
  const tavix::carrier::Trailer trailer =
      tavix::carrier::make_trailer(stub.size(), application, services);
  std::string partial = output.string() + ".partial";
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
  fs::rename(partial, output, error);
  if (error) {
    fs::remove(partial, error);
    throw LoadError("cannot write " + output.string());
  }
  chmod(output.c_str(), 0755);
}

}  // namespace

fs::path carrier_stub_for(const fs::path& bin, bool graphical) {
  const char* name = graphical ? "tavix-carrier-gui.exe" : "tavix-carrier-console.exe";
  return bin.parent_path() / "lib" / "tavix" / "carrier" / name;
}

void pack_application(const fs::path& application, const fs::path& stub, const fs::path& output) {
  std::vector<uint8_t> bytes = read_file(application, "application");
  // A file the carrier would refuse is refused now, with the same words.
  tavix::elf::ElfFile file = tavix::elf::check_elf_file(bytes);
  uint64_t services = tavix::elf::read_static_u64(file, kServicesName);
  std::vector<uint8_t> stub_bytes = read_file(stub, "carrier stub");
  if (stub_bytes.size() < 2 || stub_bytes[0] != 'M' || stub_bytes[1] != 'Z')
    throw LoadError("the carrier stub " + stub.string() + " is not a Windows program");
  write_program(output, stub_bytes, bytes, services);
}

}  // namespace tavix::pack
