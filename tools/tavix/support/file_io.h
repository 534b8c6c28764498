// Reading, writing and copying the files commands make, each failure one line.
#ifndef TAVIX_TOOLS_TAVIX_SUPPORT_FILE_IO_H
#define TAVIX_TOOLS_TAVIX_SUPPORT_FILE_IO_H

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tavix::cli {

// The file's bytes; empty when it cannot be read.
std::string whole_file(const std::filesystem::path& path);
// Each throws Failure naming the file.
void write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes, mode_t mode);
void write_text_file(const std::filesystem::path& path, std::string_view text);
void copy_to(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tavix::cli

#endif
