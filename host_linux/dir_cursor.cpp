// The batch listing's cursor, keyed by the path, the directory's identity
// and its change time.
#include "dir_cursor.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>

namespace qorven {

namespace {

// Change times come from a clock read a tick at a time and are stored to the
// file system's granularity (two seconds on FAT): only a change time at
// least this far behind the clock is sure to differ from any later change.
constexpr time_t kSettleSeconds = 2;

DirectoryStream Cursor;
std::string CursorPath;
// The main thread and a worker may page at the same time.
std::mutex CursorLock;

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool settled_at_opening(const struct timespec& changed) {
  struct timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0)
    return false;
  return changed.tv_sec + kSettleSeconds <= now.tv_sec;
}

// The path still names the cursor's directory, unchanged since its opening.
bool cursor_proves_same_entries(const char* path, uint64_t first) {
  if (Cursor.directory == nullptr || CursorPath != path || first < Cursor.position)
    return false;
  struct stat metadata;
  if (stat(path, &metadata) != 0)
    return false;
  return metadata.st_dev == Cursor.device && metadata.st_ino == Cursor.inode &&
         same_time(metadata.st_ctim, Cursor.changed);
}

DirectoryStream open_afresh(const char* path) {
  DirectoryStream stream;
  errno = 0;
  stream.directory = opendir(path);
  if (stream.directory == nullptr)
    return stream;
  struct stat metadata;
  if (fstat(dirfd(stream.directory), &metadata) == 0) {
    stream.device = metadata.st_dev;
    stream.inode = metadata.st_ino;
    stream.changed = metadata.st_ctim;
    stream.settled = settled_at_opening(metadata.st_ctim);
  }
  return stream;
}

// CursorLock held.
DirectoryStream take_cursor() {
  CursorPath.clear();
  return std::exchange(Cursor, DirectoryStream{});
}

}  // namespace

DirectoryStream dir_cursor_open(const char* path, uint64_t first) {
  DirectoryStream stale;
  {
    std::lock_guard lock(CursorLock);
    if (cursor_proves_same_entries(path, first))
      return take_cursor();
    stale = take_cursor();
  }
  if (stale.directory != nullptr)
    closedir(stale.directory);
  return open_afresh(path);
}

void dir_cursor_keep(const char* path, DirectoryStream stream) {
  if (stream.settled) {
    std::lock_guard lock(CursorLock);
    std::swap(stream, Cursor);
    CursorPath = path;
  }
  if (stream.directory != nullptr)
    closedir(stream.directory);
}

void dir_cursor_close() {
  DirectoryStream stale;
  {
    std::lock_guard lock(CursorLock);
    stale = take_cursor();
  }
  if (stale.directory != nullptr)
    closedir(stale.directory);
}

}  // namespace qorven
