// The file handle slots under Wine: modes, handle checks, FsError, the
// sticky error, the full table and files past 4 GiB.
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "drives.h"
#include "files_fixture.h"
#include "files_subsystem.h"
#include "report_capture.h"

namespace qorven::test {
namespace {

using FileSlots = FilesTest;

TEST_F(FileSlots, ModeRule) {
  make_file("old", "abc");
  const std::pair<const char*, bool> cases[] = {
      {"rb", true},  {"r+b", true},  {"rb+", true},  {"w", true},  {"a+", true},
      {"rt", false}, {"r++", false}, {"rbb", false}, {"x", false}, {"", false},
  };
  for (const auto& [mode, opens] : cases) {
    SCOPED_TRACE(mode);
    FsError = EFI_DEVICE_ERROR;
    const tavix_handle file = fs_open("old", mode);
    EXPECT_EQ(file != 0, opens);
    EXPECT_EQ(FsError, opens ? EFI_SUCCESS : EFI_INVALID_PARAMETER);
    if (file != 0) {
      EXPECT_EQ(fs_close(file), 0);
    }
  }
  EXPECT_EQ(fs_open("old", nullptr), 0u);
  EXPECT_EQ(FsError, EFI_INVALID_PARAMETER);
}

// Text mode would turn "\n" into "\r\n"; every mode is binary.
TEST_F(FileSlots, StreamsAreBinary) {
  const tavix_handle file = fs_open("lines", "w");
  ASSERT_NE(file, 0u);
  EXPECT_EQ(fs_write("a\nb\n", 1, 4, file), 4u);
  EXPECT_EQ(fs_close(file), 0);
  EXPECT_EQ(content_of("lines"), "a\nb\n");
}

TEST_F(FileSlots, OpenFailures) {
  const std::pair<const char*, tavix_status> cases[] = {
      {nullptr, EFI_INVALID_PARAMETER},    {"", EFI_INVALID_PARAMETER},
      {"bad\xC3(", EFI_INVALID_PARAMETER}, {"missing", EFI_NOT_FOUND},
      {"no/such/dir", EFI_NOT_FOUND},
  };
  for (const auto& [path, status] : cases) {
    SCOPED_TRACE(path == nullptr ? "(null)" : path);
    FsError = 0;
    EXPECT_EQ(fs_open(path, "rb"), 0u);
    EXPECT_EQ(FsError, status);
  }
}

TEST_F(FileSlots, OpenFlags) {
  make_file("old", "0123456789");
  struct Case {
    const char* path;
    uint32_t flags;
    tavix_status status;
  };
  const Case cases[] = {
      {"old", 0, EFI_INVALID_PARAMETER},
      {"old", 0x40, EFI_INVALID_PARAMETER},
      {"old", 0x08, EFI_INVALID_PARAMETER},
      {"old", 0x09, EFI_INVALID_PARAMETER},
      {"old", 0x11, EFI_INVALID_PARAMETER},
      {"old", 0x21, EFI_INVALID_PARAMETER},
      {nullptr, 0x01, EFI_INVALID_PARAMETER},
      {"", 0x01, EFI_INVALID_PARAMETER},
      {"bad\x80", 0x01, EFI_INVALID_PARAMETER},
      {"old", 0x0E, EFI_ALREADY_STARTED},
      {"missing", 0x01, EFI_NOT_FOUND},
      {"old", 0x01, EFI_SUCCESS},
      {"new", 0x06, EFI_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    tavix_handle file = 0xDEAD;
    EXPECT_EQ(fs_open_flags(c.path, c.flags, &file), c.status);
    EXPECT_EQ(file != 0, c.status == EFI_SUCCESS);
    if (file != 0) {
      EXPECT_EQ(fs_close(file), 0);
    }
  }
  EXPECT_EQ(fs_open_flags("old", 0x01, nullptr), EFI_INVALID_PARAMETER);
}

// Success leaves FsError alone; only an empty or unconvertible path sets it.
TEST_F(FileSlots, OpenFlagsLeavesFsError) {
  make_file("old");
  tavix_handle file = 0;
  FsError = EFI_VOLUME_FULL;
  ASSERT_EQ(fs_open_flags("old", 0x01, &file), EFI_SUCCESS);
  EXPECT_EQ(FsError, EFI_VOLUME_FULL);
  tavix_handle refused = 0;
  EXPECT_EQ(fs_open_flags("old", 0x40, &refused), EFI_INVALID_PARAMETER);
  EXPECT_EQ(FsError, EFI_VOLUME_FULL);
  EXPECT_EQ(fs_close(file), 0);
}

TEST_F(FileSlots, OpenFlagsWriteModes) {
  struct Case {
    uint32_t flags;
    const char* after;
  };
  const Case cases[] = {
      {0x22, "0123456789xy"},  // append
      {0x12, "xy"},            // truncate
      {0x06, "xy23456789"},    // create keeps the length
      {0x03, "xy23456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    make_file("old", "0123456789");
    tavix_handle file = 0;
    ASSERT_EQ(fs_open_flags("old", c.flags, &file), EFI_SUCCESS);
    EXPECT_EQ(fs_write("xy", 1, 2, file), 2u);
    EXPECT_EQ(fs_close(file), 0);
    EXPECT_EQ(content_of("old"), c.after);
  }
}

TEST_F(FileSlots, FullTableThenFreedSlot) {
  make_file("f");
  std::vector<tavix_handle> open;
  for (size_t i = 0; i < kFileSlots; ++i) {
    open.push_back(fs_open("f", "rb"));
    ASSERT_NE(open.back(), 0u);
    EXPECT_EQ(Files[i], open.back());
  }
  FsError = 0;
  EXPECT_EQ(fs_open("f", "rb"), 0u);
  EXPECT_EQ(FsError, EFI_OUT_OF_RESOURCES);
  tavix_handle extra = 1;
  FsError = 0;
  EXPECT_EQ(fs_open_flags("f", 0x01, &extra), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(extra, 0u);
  EXPECT_EQ(FsError, 0u);
  EXPECT_EQ(fs_close(open[9]), 0);
  const tavix_handle again = fs_open("f", "rb");
  EXPECT_EQ(Files[9], again);
  open[9] = again;
  for (tavix_handle file : open)
    EXPECT_EQ(fs_close(file), 0);
}

// A closed handle, 0 and a made-up value fail every handle slot alike.
TEST_F(FileSlots, InvalidHandles) {
  make_file("f", "abc");
  const tavix_handle closed = fs_open("f", "rb");
  ASSERT_EQ(fs_close(closed), 0);
  char buffer[4];
  for (const tavix_handle file : {closed, tavix_handle{0}, tavix_handle{0x12345678}}) {
    SCOPED_TRACE(file);
    const std::pair<const char*, int64_t> results[] = {
        {"close", fs_close(file)},
        {"seek", fs_seek(file, 0, 0)},
        {"tell", fs_tell(file)},
        {"getchar", fs_getchar(file)},
        {"putchar", fs_putchar('x', file)},
        {"read", static_cast<int64_t>(fs_read(buffer, 1, 1, file))},
        {"write", static_cast<int64_t>(fs_write(buffer, 1, 1, file))},
        {"eof", fs_eof(file)},
        {"error", fs_error(file)},
    };
    const int64_t expected[] = {-1, -1, -1, -1, -1, 0, 0, 0, 1};
    for (size_t i = 0; i < std::size(results); ++i)
      EXPECT_EQ(results[i].second, expected[i]) << results[i].first;
    EXPECT_EQ(FsError, EFI_INVALID_PARAMETER);
  }
  FsError = 0;
  EXPECT_EQ(fs_flush(0x12345678), -1);
  EXPECT_EQ(FsError, EFI_INVALID_PARAMETER);
}

TEST_F(FileSlots, ReadWriteArguments) {
  make_file("f", "0123456789abcdefg");
  const tavix_handle file = fs_open("f", "rb");
  uint32_t items[10];
  FsError = EFI_DEVICE_ERROR;
  EXPECT_EQ(fs_read(items, 0, 10, file), 0u);
  EXPECT_EQ(FsError, 0u);
  FsError = EFI_DEVICE_ERROR;
  EXPECT_EQ(fs_read(nullptr, 4, 0, file), 0u);
  EXPECT_EQ(FsError, 0u);
  EXPECT_EQ(fs_read(nullptr, 4, 1, file), 0u);
  EXPECT_EQ(FsError, EFI_INVALID_PARAMETER);
  EXPECT_EQ(fs_read(items, 1ull << 32, 1ull << 32, file), 0u);
  EXPECT_EQ(FsError, EFI_INVALID_PARAMETER);
  EXPECT_EQ(fs_read(items, 4, 10, file), 4u);  // 17 bytes hold four whole items
  EXPECT_EQ(FsError, 0u);
  EXPECT_EQ(fs_eof(file), 1);
  EXPECT_EQ(fs_error(file), 0);
  EXPECT_EQ(fs_seek(file, 0, 2), 0);
  EXPECT_EQ(fs_tell(file), 17);
  EXPECT_EQ(fs_eof(file), 0);
  EXPECT_EQ(fs_close(file), 0);
}

TEST_F(FileSlots, SeekOrigins) {
  make_file("f", "0123456789");
  const tavix_handle file = fs_open("f", "rb");
  for (const int32_t origin : {3, -1, 0x7FFFFFFF}) {
    FsError = 0;
    EXPECT_EQ(fs_seek(file, 0, origin), -1);
    EXPECT_EQ(FsError, EFI_INVALID_PARAMETER);
  }
  EXPECT_EQ(fs_seek(file, 4, 0), 0);
  EXPECT_EQ(fs_seek(file, 2, 1), 0);
  EXPECT_EQ(fs_getchar(file), '6');
  EXPECT_EQ(fs_seek(file, -1, 2), 0);
  EXPECT_EQ(fs_getchar(file), '9');
  EXPECT_EQ(fs_getchar(file), -1);
  EXPECT_EQ(FsError, 0u);
  EXPECT_EQ(fs_seek(file, -20, 0), -1);
  EXPECT_EQ(FsError, EFI_INVALID_PARAMETER);
  EXPECT_EQ(fs_close(file), 0);
}

// A read whose system handle cannot read sets the stream's error indicator;
// the seek clears it, but fs_error keeps reporting it until the close.
TEST_F(FileSlots, StickyErrorAcrossSeek) {
  make_file("f", "abc");
  const tavix_handle file = fs_open("f", "rb");
  const int write_only = _wopen(L"f", _O_WRONLY | _O_BINARY);
  ASSERT_EQ(_dup2(write_only, _fileno(reinterpret_cast<FILE*>(file))), 0);
  _close(write_only);
  char byte;
  EXPECT_EQ(fs_read(&byte, 1, 1, file), 0u);
  EXPECT_EQ(FsError, EFI_INVALID_PARAMETER);  // EBADF
  EXPECT_EQ(fs_error(file), 1);
  FsError = EFI_DEVICE_ERROR;
  EXPECT_EQ(fs_seek(file, 0, 0), 0);
  EXPECT_EQ(FsError, 0u);
  EXPECT_EQ(fs_error(file), 1);
  EXPECT_EQ(fs_error(file), 1);
  EXPECT_EQ(fs_close(file), 0);
  const tavix_handle reopened = fs_open("f", "rb");
  EXPECT_EQ(fs_error(reopened), 0);
  EXPECT_EQ(fs_getchar(reopened), 'a');
  EXPECT_EQ(fs_close(reopened), 0);
}

TEST_F(FileSlots, FlushOneAndAll) {
  FsError = EFI_DEVICE_ERROR;
  EXPECT_EQ(fs_flush(0), 0);  // nothing open
  EXPECT_EQ(FsError, 0u);
  const tavix_handle a = fs_open("a", "w");
  const tavix_handle b = fs_open("b", "w");
  EXPECT_EQ(fs_putchar('A', a), 'A');
  EXPECT_EQ(fs_putchar('B', b), 'B');
  EXPECT_EQ(content_of("a"), "");
  EXPECT_EQ(fs_flush(a), 0);
  EXPECT_EQ(content_of("a"), "A");
  EXPECT_EQ(fs_flush(0), 0);
  EXPECT_EQ(content_of("b"), "B");
  EXPECT_EQ(fs_close(a), 0);
  EXPECT_EQ(fs_close(b), 0);
}

// Bytes that cannot reach a full device fail the flush or the write, and the
// close after it; the slot is free all the same. The system library's fclose
// of such a stream fails without an error number: the close still names the
// full volume, the cause the stream failed with.
TEST_F(FileSlots, FullDevice) {
  const tavix_handle full = fs_open("Z:/dev/full", "w");
  ASSERT_NE(full, 0u) << FsError;
  EXPECT_EQ(fs_putchar('x', full), 'x');
  EXPECT_EQ(fs_flush(full), -1);
  EXPECT_EQ(FsError, EFI_VOLUME_FULL);
  FsError = 0;
  EXPECT_EQ(fs_close(full), -1);
  EXPECT_EQ(FsError, EFI_VOLUME_FULL);
  EXPECT_EQ(files_slot(full), -1);
  const std::string block(8192, 'y');
  const tavix_handle again = fs_open("Z:/dev/full", "w");
  EXPECT_LT(fs_write(block.data(), 1, block.size(), again), block.size());
  EXPECT_EQ(FsError, EFI_VOLUME_FULL);
  FsError = 0;
  EXPECT_EQ(fs_close(again), -1);
  EXPECT_EQ(FsError, EFI_VOLUME_FULL);
}

// Positions and lengths past 4 GiB go through the 64-bit calls.
TEST_F(FileSlots, PastFourGiB) {
  constexpr int64_t kFar = (int64_t{1} << 32) + 10;
  const tavix_handle file = fs_open("big", "w+");
  ASSERT_EQ(fs_seek(file, kFar, 0), 0);
  EXPECT_EQ(fs_putchar('z', file), 'z');
  EXPECT_EQ(fs_tell(file), kFar + 1);
  EXPECT_EQ(fs_seek(file, -1, 2), 0);
  EXPECT_EQ(fs_tell(file), kFar);
  EXPECT_EQ(fs_getchar(file), 'z');
  EXPECT_EQ(fs_close(file), 0);
  path_entry entry;
  EXPECT_EQ(fs_stat_path("big", &entry), EFI_BAD_BUFFER_SIZE);
  // Listings show it with the largest length rather than stopping at it.
  path_entry page[2];
  path_entry_long long_page[2];
  uint32_t count = 0;
  EXPECT_EQ(fs_read_dir_batch(".", 0, page, 2, &count), EFI_SUCCESS);
  ASSERT_EQ(count, 1u);
  EXPECT_STREQ(page[0].name, "big");
  EXPECT_EQ(page[0].size, 0xFFFFFFFFu);
  EXPECT_EQ(fs_read_dir_batch_long(".", 0, long_page, 2, &count), EFI_SUCCESS);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(long_page[0].size, 0xFFFFFFFFu);
  ASSERT_EQ(fs_readdir(0, &entry), 1);
  EXPECT_EQ(entry.size, 0xFFFFFFFFu);
}

TEST_F(FileSlots, LastErrorIsTheStatus) {
  EXPECT_EQ(fs_open("missing", "r"), 0u);
  EXPECT_EQ(fs_last_error(), EFI_NOT_FOUND);
  EXPECT_EQ(fs_last_error(), EFI_NOT_FOUND);  // reading does not clear it
  EXPECT_EQ(take_files_reports(), "");
}

// With the system library's streams all taken, the descriptor that
// fs_open_flags opened cannot become a stream: it is closed again (the next
// open gets the same number) and the open fails without a report. Wine's
// library sets no errno there: that is a device error, whatever failed
// before (here a full device).
TEST_F(FileSlots, OpenFlagsWhenNoStreamIsLeft) {
  make_file("f");
  take_files_reports();
  std::vector<FILE*> streams;
  while (FILE* stream = _wfopen(L"f", L"rb"))
    streams.push_back(stream);
  ASSERT_FALSE(streams.empty());
  const int before = _wopen(L"f", _O_RDONLY);
  _close(before);
  errno = ENOSPC;
  tavix_handle file = 1;
  const tavix_status status = fs_open_flags("f", FS_OPEN_READ, &file);
  EXPECT_TRUE(status == EFI_DEVICE_ERROR || status == EFI_OUT_OF_RESOURCES) << status;
  EXPECT_EQ(file, 0u);
  const int after = _wopen(L"f", _O_RDONLY);
  EXPECT_EQ(after, before);
  _close(after);
  EXPECT_EQ(take_files_reports(), "");
  for (FILE* stream : streams)
    std::fclose(stream);
}

// Files an application leaves open are closed at the end of the run; one
// that cannot be closed is reported once and the rest still close.
TEST_F(FileSlots, LeftoverFilesClosedAtTheEnd) {
  take_files_reports();
  std::vector<tavix_handle> left;
  for (int i = 0; i < 4; ++i) {
    left.push_back(fs_open(("left" + std::to_string(i)).c_str(), "w"));
    EXPECT_EQ(fs_putchar('0' + i, left.back()), '0' + i);
  }
  const tavix_handle full = fs_open("Z:/dev/full", "w");
  ASSERT_NE(full, 0u);
  EXPECT_EQ(fs_putchar('x', full), 'x');
  EXPECT_EQ(fs_flush(full), -1);
  files_run_end();
  EXPECT_EQ(take_files_reports(), "TAVIX Windows: file cleanup failed.\n");
  for (const tavix_handle file : Files)
    EXPECT_EQ(file, 0u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(content_of("left" + std::to_string(i)), std::string(1, char('0' + i)));
}

TEST_F(FileSlots, TableSlots) {
  const auto saved_drives = Drives;
  const uint32_t saved_count = DriveCount;
  tavix_api api;
  std::memset(&api, 0xAB, sizeof api);
  files_fill_table(&api);
  EXPECT_EQ(api.reserved_1136, 0u);
  EXPECT_EQ(api.reserved_1144, 0u);
  EXPECT_EQ(api.disk_read(), EFI_UNSUPPORTED);
  EXPECT_EQ(api.fs_last_error, &fs_last_error);
  files_run_start(&api);
  EXPECT_EQ(api.volume_count, DriveCount);
  EXPECT_GT(api.volume_count, 0u);
  drive_record record;
  EXPECT_EQ(api.drive_info(api.volume_count, &record), 0);
  EXPECT_EQ(api.drive_info(0, &record), 1);
  Drives = saved_drives;
  DriveCount = saved_count;
}

}  // namespace
}  // namespace qorven::test
