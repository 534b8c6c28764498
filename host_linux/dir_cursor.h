// The batch listing's cursor: the directory of the last full page, left open
// so that the next page continues where that one ended instead of opening
// the directory again and passing over every entry before it.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>

namespace qorven {

// An open directory stream and how many entries other than "." and ".." it
// has returned.
struct DirectoryStream {
  DIR* directory = nullptr;
  uint64_t position = 0;
  // The directory had been left unchanged long enough at opening that a
  // later change is sure to show in its change time.
  bool settled = false;
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
};

// The stream for a page of `path` starting at entry `first`: the cursor
// when it provably lists the same entries as a fresh opening would, at a
// position of at most `first`; else the directory opened afresh. directory
// is null when opening failed, with errno telling why.
DirectoryStream dir_cursor_open(const char* path, uint64_t first);

// Keeps `stream` as the cursor for `path` when it is settled, replacing any
// earlier one; otherwise closes it.
void dir_cursor_keep(const char* path, DirectoryStream stream);

// Closes the cursor, if any.
void dir_cursor_close();

}  // namespace qorven
