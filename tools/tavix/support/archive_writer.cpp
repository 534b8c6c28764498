/*
 * Writes the regular files of one folder into a .tar.gz or .zip archive through libarchive, all
 * under one top folder. The name helpers work on the file name's ending alone: they pick the
 * format, recognize other archive types and strip the ending. write_archive opens the output,
 * collects and sorts the files, hands each to add_file and closes the archive. A step that fails
 * throws Failure, and the owning pointers then free the libarchive handles.
 */
#include "archive_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "failure.h"

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

struct ArchiveCloser {
  void operator()(archive* writer) const { archive_write_free(writer); }
};
struct EntryCloser {
  void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

// The size test comes first: without it the subtraction would wrap for a text shorter than the
// ending.
bool ends_with(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Holds the whole file in memory, because the entry's size has to be set before the header is
// written and the data must then match it.
void add_file(archive* writer, const fs::path& file, const std::string& name,
              const fs::path& output) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  struct stat status {};
  // A file that could not be opened has its fail bit set without end of file, and is refused here.
  // An empty file passes and becomes an entry of size 0.
  if (!in.good() && !in.eof())
    throw Failure("cannot read " + file.string());
  stat(file.c_str(), &status);
  std::unique_ptr<archive_entry, EntryCloser> entry(archive_entry_new());
  archive_entry_set_pathname(entry.get(), name.c_str());
  archive_entry_set_size(entry.get(), static_cast<la_int64_t>(bytes.size()));
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  // Keeps the read, write and execute bits, so programs stay executable when unpacked; the file
  // type and set-id bits are masked off.
  archive_entry_set_perm(entry.get(), status.st_mode & 0777);
  archive_entry_set_mtime(entry.get(), status.st_mtime, 0);
  if (archive_write_header(writer, entry.get()) != ARCHIVE_OK ||
      archive_write_data(writer, bytes.data(), bytes.size()) !=
          static_cast<la_ssize_t>(bytes.size()))
    throw Failure("cannot write " + output.string() + ": " + archive_error_string(writer));
}

}  // namespace

// The comparison is case-sensitive, so "sdk.ZIP" gives no format.
std::optional<ArchiveFormat> archive_format_of(const fs::path& name) {
  std::string text = name.filename().string();
  if (ends_with(text, ".tar.gz") || ends_with(text, ".tgz"))
    return ArchiveFormat::kTarGz;
  if (ends_with(text, ".zip"))
    return ArchiveFormat::kZip;
  return std::nullopt;
}

// The list's ".gz" also matches "sdk.tar.gz", so the answer means an unsupported archive only for
// a name to which archive_format_of gave no format.
bool names_other_archive(const fs::path& name) {
  std::string text = name.filename().string();
  for (const char* ending : {".tar", ".tar.xz", ".txz", ".tar.bz2", ".tbz2", ".tar.zst", ".gz",
                             ".xz", ".bz2", ".zst", ".7z", ".rar"})
    if (ends_with(text, ending))
      return true;
  return false;
}

// "sdk.tar.gz" gives "sdk"; a name with none of the endings comes back whole.
std::string archive_stem(const fs::path& name) {
  std::string text = name.filename().string();
  for (const char* ending : {".tar.gz", ".tgz", ".zip"})
    if (ends_with(text, ending))
      return text.substr(0, text.size() - std::string(ending).size());
  return text;
}

void write_archive(const fs::path& folder, const std::string& top, const fs::path& output,
                   ArchiveFormat format) {
  std::unique_ptr<archive, ArchiveCloser> writer(archive_write_new());
  if (format == ArchiveFormat::kZip) {
    archive_write_set_format_zip(writer.get());
  } else {
    archive_write_set_format_pax_restricted(writer.get());
    archive_write_add_filter_gzip(writer.get());
  }
  if (archive_write_open_filename(writer.get(), output.c_str()) != ARCHIVE_OK)
    throw Failure("cannot write " + output.string() + ": " + archive_error_string(writer.get()));
  // Takes only the folder's direct regular files and does not descend into subfolders.
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file())
      files.push_back(entry.path());
  // Directory order is unspecified; sorting gives the entries the same order on every run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files)
    add_file(writer.get(), file, top + "/" + file.filename().string(), output);
  // Closed explicitly because the last data is written here. The pointer's deleter would close it
  // too, but would drop the error.
  if (archive_write_close(writer.get()) != ARCHIVE_OK)
    throw Failure("cannot write " + output.string() + ": " + archive_error_string(writer.get()));
}

}  // namespace tavix::cli
