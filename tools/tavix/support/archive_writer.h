// Writing a folder's files into a .tar.gz or .zip archive (libarchive),
// under one top folder, keeping their modes.
#ifndef TAVIX_TOOLS_TAVIX_SUPPORT_ARCHIVE_WRITER_H
#define TAVIX_TOOLS_TAVIX_SUPPORT_ARCHIVE_WRITER_H

#include <filesystem>
#include <optional>
#include <string>

namespace tavix::cli {

enum class ArchiveFormat { kTarGz, kZip };

// The format an archive's name asks for (.tar.gz, .tgz, .zip), if any.
std::optional<ArchiveFormat> archive_format_of(const std::filesystem::path& name);
// Whether the name ends as an archive of a kind not written (.tar.xz, .7z,
// ...), which would otherwise become a folder of that name.
bool names_other_archive(const std::filesystem::path& name);
// The name without its archive ending: "hello-linux" for hello-linux.tar.gz.
std::string archive_stem(const std::filesystem::path& name);

// Writes every regular file directly in folder into archive as
// top/FILE. Throws Failure.
void write_archive(const std::filesystem::path& folder, const std::string& top,
                   const std::filesystem::path& archive, ArchiveFormat format);

}  // namespace tavix::cli

#endif
