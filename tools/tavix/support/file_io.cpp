/*
 * Reads, writes and copies whole files. Writing and copying replace an existing file and throw
 * Failure on error, while reading reports none; text goes through the byte writer with mode 0644.
 */
#include "file_io.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "failure.h"

namespace tavix::cli {

namespace fs = std::filesystem;

void write_file(const fs::path& path, std::span<const uint8_t> bytes, mode_t mode) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a late error such as a full disk shows in the check
  // below, before the mode is set.
  out.close();
  if (!out || chmod(path.c_str(), mode) != 0)
    throw Failure("cannot write " + path.string());
}

void write_text_file(const fs::path& path, std::string_view text) {
  write_file(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, 0644);
}

std::string whole_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void copy_to(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (error)
    throw Failure("cannot copy " + from.string() + " to " + to.string() + ": " + error.message());
}

}  // namespace tavix::cli
