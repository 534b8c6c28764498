// A file given to a tavix command, read and told apart: a Linux
// application file, or a Windows program packed with one (carrier stub,
// file, trailer). Damaged and foreign files are refused in one line.
#ifndef TAVIX_TOOLS_TAVIX_SUPPORT_APPLICATION_FILE_H
#define TAVIX_TOOLS_TAVIX_SUPPORT_APPLICATION_FILE_H

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "elf_file.h"
#include "trailer.h"

namespace tavix::cli {

enum class FileKind { kLinuxApplication, kPackedProgram };

struct ApplicationFile {
  std::filesystem::path path;
  FileKind kind = FileKind::kLinuxApplication;
  std::vector<uint8_t> bytes;         // the whole file
  tavix::carrier::Trailer trailer{};  // a packed program's
  // The application file itself: the whole file, or a packed program's payload.
  std::span<const uint8_t> application() const;
};

// Throws Failure ("PATH: ...") for a missing or unreadable file, one that is
// neither kind, a damaged packed program, or an ELF file that is not a TAVIX
// application (no tavix_elf_entry).
ApplicationFile read_application_file(const std::filesystem::path& path);

// The dynamic symbols of a checked application file.
struct DynamicSymbols {
  std::vector<std::string> exports;
  std::vector<std::string> imports;
};
DynamicSymbols read_dynamic_symbols(const tavix::elf::ElfFile& file);

}  // namespace tavix::cli

#endif
