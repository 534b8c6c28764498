/*
 * Writes a whole file under a passing name beside the target and renames it into place.
 * check_replaceable and replace_file share make_neighbour, so the early check meets the same
 * trouble in creating a file there as the real write would. Errors name the target, not the
 * neighbour.
 */
#include "replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace tavix::media {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
  throw MediaError("cannot write " + path.string() + ": " + std::strerror(error));
}

bool write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may take fewer bytes than asked, so the rest is offered again.
    const ssize_t done = ::write(descriptor, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR)
      continue;
    if (done <= 0)
      return false;
    bytes.remove_prefix(static_cast<size_t>(done));
  }
  return true;
}

// A new private neighbour of `path`, its name into `passing`; throws.
int make_neighbour(const std::filesystem::path& path, std::string& passing) {
  // The same folder keeps both names on one file system, which rename needs.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  passing = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int descriptor = mkstemp(passing.data());
  if (descriptor < 0)
    fail(path, errno);
  return descriptor;
}

}  // namespace

void check_replaceable(const std::filesystem::path& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored))
    fail(path, EISDIR);
  std::string passing;
  ::close(make_neighbour(path, passing));
  std::remove(passing.c_str());
}

void replace_file(const std::filesystem::path& path, std::string_view bytes) {
  std::string passing;
  const int descriptor = make_neighbour(path, passing);
  // mkstemp makes it private; the final file gets what a new file gets.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  const bool written = write_all(descriptor, bytes);
  const int write_error = errno;
  // close stands first so that it runs even after a failed write; the write's errno was kept
  // because close may change it.
  if (::close(descriptor) != 0 || !written) {
    std::remove(passing.c_str());
    fail(path, written ? errno : write_error);
  }
  if (std::rename(passing.c_str(), path.c_str()) != 0) {
    const int rename_error = errno;
    std::remove(passing.c_str());
    fail(path, rename_error);
  }
}

}  // namespace tavix::media
