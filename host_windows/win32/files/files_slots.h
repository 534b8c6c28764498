// The Windows host's file, path, listing, drive and disk slots, over the
// system library's wide-character calls.
#pragma once

#include <tavix/tavix.h>

namespace qorven {

// File handle slots.
TAVIX_CALL tavix_handle fs_open(const char* path, const char* mode);
// The returned status is the result to test; fs_last_error need not hold it.
TAVIX_CALL tavix_status fs_open_flags(const char* path, uint32_t flags, tavix_handle* out);
TAVIX_CALL int32_t fs_close(tavix_handle file);
// Counts whole items, not bytes. A result of 0 may be an empty transfer, the end of the file or a
// failure; fs_last_error is 0 for the first two.
TAVIX_CALL uint64_t fs_read(void* buffer, uint64_t size, uint64_t count, tavix_handle file);
TAVIX_CALL uint64_t fs_write(const void* buffer, uint64_t size, uint64_t count, tavix_handle file);
// Takes 0, 1 or 2 as origin, and returns 0 or -1.
TAVIX_CALL int32_t fs_seek(tavix_handle file, int64_t offset, int32_t origin);
TAVIX_CALL int64_t fs_tell(tavix_handle file);
TAVIX_CALL int32_t fs_eof(tavix_handle file);
TAVIX_CALL int32_t fs_error(tavix_handle file);
TAVIX_CALL int32_t fs_flush(tavix_handle file);
// Returns the byte as 0 to 255, or -1.
TAVIX_CALL int32_t fs_getchar(tavix_handle file);
TAVIX_CALL int32_t fs_putchar(int32_t byte, tavix_handle file);
TAVIX_CALL uint64_t fs_last_error();

// Path slots.
TAVIX_CALL int32_t fs_mkdir(const char* path);
TAVIX_CALL int32_t fs_rmdir(const char* path);
TAVIX_CALL int32_t fs_remove(const char* path);
TAVIX_CALL int32_t fs_chdir(const char* path);
TAVIX_CALL int32_t fs_rename(const char* from, const char* to);
TAVIX_CALL tavix_status fs_make_dir_status(const char* path);
TAVIX_CALL tavix_status fs_stat_path(const char* path, path_entry* entry);

// Listings.
TAVIX_CALL int32_t fs_readdir(int32_t index, path_entry* entry);
// `first` counts entries without "." and "..". To go on, add `*count` to it; success with fewer
// entries than `capacity` means the directory has ended.
TAVIX_CALL tavix_status fs_read_dir_batch(const char* path, uint32_t first, path_entry* entries,
                                          uint32_t capacity, uint32_t* count);
// Pages as fs_read_dir_batch does and shares its kept search, so a listing begun with one may go
// on with the other.
TAVIX_CALL tavix_status fs_read_dir_batch_long(const char* path, uint32_t first,
                                               path_entry_long* entries, uint32_t capacity,
                                               uint32_t* count);

// Drives and disks.
TAVIX_CALL int32_t drive_info(uint32_t index, drive_record* record);
TAVIX_CALL tavix_status disk_read();
TAVIX_CALL tavix_status disk_write();
TAVIX_CALL tavix_status disk_flush();

}  // namespace qorven
