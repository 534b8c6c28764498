#include "windows_program.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "failure.h"
#include "file_io.h"
#include "packer.h"

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

// A character no Windows file name may hold (Wine cannot open a program
// whose path has one), if the path has one.
std::optional<char> unnameable_on_windows(const fs::path& path) {
  for (char c : fs::absolute(path).string())
    if (std::string_view("\"*:<>?|\\").find(c) != std::string_view::npos ||
        static_cast<unsigned char>(c) < 0x20)
      return c;
  return std::nullopt;
}

// Runs in place when Windows can name the path.
bool runs_where_it_lies(const fs::path& program) {
  return !unnameable_on_windows(program);
}

bool has_host_beside(const fs::path& program) {
  std::error_code error;
  return fs::exists(program.parent_path() / "qorven.dll", error);
}

// Whether the build's NAME.exe beside a Linux file carries that very file.
bool carries(const fs::path& packed, const ApplicationFile& file) {
  try {
    ApplicationFile candidate = read_application_file(packed);
    return candidate.kind == FileKind::kPackedProgram &&
           candidate.trailer.payload_size == file.bytes.size() &&
           candidate.trailer.payload_checksum == tavix::carrier::payload_checksum(file.bytes);
  } catch (const Failure&) {
    return false;
  }
}

}  // namespace

std::string application_name(const fs::path& path) {
  fs::path name = path.filename();
  if (name.extension() == ".exe")
    name.replace_extension();
  return name.string();
}

void pack_with_sdk(const ApplicationFile& file, const SdkLayout& sdk, const fs::path& output,
                   bool graphical) {
  fs::path stub = sdk.carrier_stub(graphical);
  try {
    tavix::pack::pack_application(file.path, stub, output);
  } catch (const std::exception& error) {
    throw Failure(file.path.string() + ": " + error.what());
  }
}

fs::path windows_program_for(const ApplicationFile& file, const SdkLayout& sdk,
                             const fs::path& folder, bool graphical) {
  if (file.kind == FileKind::kPackedProgram && has_host_beside(file.path) &&
      runs_where_it_lies(file.path))
    return file.path;
  fs::path beside = file.path;
  beside += ".exe";
  if (file.kind == FileKind::kLinuxApplication && !graphical && has_host_beside(beside) &&
      runs_where_it_lies(beside) && carries(beside, file))
    return beside;

  fs::path host = sdk.windows_host();
  std::error_code error;
  fs::create_directories(folder, error);
  fs::path program = folder / (application_name(file.path) + ".exe");
  if (std::optional<char> c = unnameable_on_windows(program))
    throw Failure(program.string() + ": Windows cannot name a file with '" + std::string(1, *c) +
                  "' in its path");
  if (file.kind == FileKind::kPackedProgram)
    copy_to(file.path, program);
  else
    pack_with_sdk(file, sdk, program, graphical);
  copy_to(host, folder / "qorven.dll");
  return program;
}

}  // namespace tavix::cli
