// The file, path, listing, drive and disk slots in the table, and their
// state across a run.
#include "files_subsystem.h"

#include "dir_cursor.h"
#include "drives.h"
#include "files_report.h"
#include "files_slots.h"
#include "files_state.h"
#include "volumes.h"

namespace qorven {

// drive_info and volume_count are not stored here; files_run_start sets them once the run begins,
// because the count exists only after the volume walk.
void files_fill_table(tavix_api* api) {
  api->fs_open = fs_open;
  api->fs_close = fs_close;
  api->fs_read = fs_read;
  api->fs_write = fs_write;
  api->fs_seek = fs_seek;
  api->fs_tell = fs_tell;
  api->fs_eof = fs_eof;
  api->fs_error = fs_error;
  api->fs_flush = fs_flush;
  api->fs_getchar = fs_getchar;
  api->fs_putchar = fs_putchar;
  api->fs_remove = fs_remove;
  api->fs_rename = fs_rename;
  api->fs_mkdir = fs_mkdir;
  api->fs_rmdir = fs_rmdir;
  api->fs_chdir = fs_chdir;
  api->fs_readdir = fs_readdir;
  api->fs_last_error = fs_last_error;
  api->reserved_1136 = 0;
  api->reserved_1144 = 0;
  api->disk_read = disk_read;
  api->disk_write = disk_write;
  api->disk_flush = disk_flush;
  api->fs_stat_path = fs_stat_path;
  api->fs_open_flags = fs_open_flags;
  api->fs_make_dir_status = fs_make_dir_status;
  api->fs_read_dir_batch = fs_read_dir_batch;
  api->fs_read_dir_batch_long = fs_read_dir_batch_long;
}

// The walk must come before the last line: volume_count is a copy of DriveCount, so copying it
// first would give the application the count from before the walk.
void files_run_start(tavix_api* api) {
  api->drive_info = drive_info;
  volumes_walk();
  api->volume_count = DriveCount;
}

void files_run_end() {
  // A handle of 0 marks a free slot. A close that fails is reported and the loop goes on, so one
  // bad file does not keep the others open.
  for (const tavix_handle file : Files) {
    if (file != 0 && fs_close(file) != 0)
      files_report("TAVIX Windows: file cleanup failed.\n");
  }
  dir_cursor_close();
}

}  // namespace qorven
