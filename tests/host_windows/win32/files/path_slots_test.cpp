// The path slots under Wine: every one refuses bad paths alike, rename maps
// its system codes, and the status slots leave FsError alone on success.
#include <cstring>
#include <functional>

#include "drives.h"
#include "files_fixture.h"
#include "report_capture.h"
#include "volumes.h"

namespace qorven::test {
namespace {

using PathSlots = FilesTest;

// The result of a slot as a number, and whether that is its failure value.
struct PathSlot {
  // A null name marks the end of the table.
  const char* name;
  std::function<int64_t(const char*)> call;
  // What the slot returns for a bad path: 0 from fs_open, -1 from the int slots,
  // EFI_INVALID_PARAMETER from those that return a status.
  int64_t failure;
};

// Gives each slot the same one-argument shape so that one loop can try them all. The outputs are
// static because lambdas without captures can reach only such objects; their contents are shared
// by the slots and not looked at. fs_rename stands in the table twice, once for each of its paths,
// with a valid name on the other side.
const PathSlot* path_slots() {
  static path_entry entry;
  static path_entry entries[4];
  static path_entry_long long_entries[4];
  static uint32_t count;
  static const PathSlot slots[] = {
      {"fs_open", [](const char* p) { return int64_t(fs_open(p, "rb")); }, 0},
      {"fs_open_flags",
       [](const char* p) {
         tavix_handle file;
         return int64_t(fs_open_flags(p, FS_OPEN_READ, &file));
       },
       int64_t(EFI_INVALID_PARAMETER)},
      {"fs_mkdir", [](const char* p) { return int64_t(fs_mkdir(p)); }, -1},
      {"fs_rmdir", [](const char* p) { return int64_t(fs_rmdir(p)); }, -1},
      {"fs_remove", [](const char* p) { return int64_t(fs_remove(p)); }, -1},
      {"fs_chdir", [](const char* p) { return int64_t(fs_chdir(p)); }, -1},
      {"fs_rename from", [](const char* p) { return int64_t(fs_rename(p, "x")); }, -1},
      {"fs_rename to", [](const char* p) { return int64_t(fs_rename("f", p)); }, -1},
      {"fs_make_dir_status", [](const char* p) { return int64_t(fs_make_dir_status(p)); },
       int64_t(EFI_INVALID_PARAMETER)},
      {"fs_stat_path", [](const char* p) { return int64_t(fs_stat_path(p, &entry)); },
       int64_t(EFI_INVALID_PARAMETER)},
      {"fs_read_dir_batch",
       [](const char* p) { return int64_t(fs_read_dir_batch(p, 0, entries, 4, &count)); },
       int64_t(EFI_INVALID_PARAMETER)},
      {"fs_read_dir_batch_long",
       [](const char* p) { return int64_t(fs_read_dir_batch_long(p, 0, long_entries, 4, &count)); },
       int64_t(EFI_INVALID_PARAMETER)},
      {nullptr, nullptr, 0},
  };
  return slots;
}

// Empty text and invalid UTF-8 fail every path slot with
// EFI_INVALID_PARAMETER in FsError, and convert no path halfway.
TEST_F(PathSlots, BadPathsInEverySlot) {
  make_file("f", "x");
  // In order: no text, a lead byte without its continuation, a surrogate (U+D800) after a good
  // letter, a lead byte beyond U+10FFFF, and an overlong form of NUL. The letter in the third
  // makes the conversion fail after it has begun.
  const char* paths[] = {"", "\xC3", "a\xED\xA0\x80", "\xF5\x80\x80\x80", "\xC0\x80"};
  for (const PathSlot* slot = path_slots(); slot->name != nullptr; ++slot) {
    for (const char* path : paths) {
      SCOPED_TRACE(std::string(slot->name) + " \"" + path + "\"");
      // Cleared each time, so the code found below comes from this call and not from the slot
      // before.
      FsError = 0;
      EXPECT_EQ(slot->call(path), slot->failure);
      EXPECT_EQ(FsError, EFI_INVALID_PARAMETER);
      EXPECT_EQ(counter_.live(), 0);
    }
  }
  // "f" is the source in the "fs_rename to" entry, so its unchanged content shows that no bad
  // target moved it.
  EXPECT_EQ(content_of("f"), "x");
}

// With no memory for the wide path a slot fails with EFI_OUT_OF_RESOURCES.
TEST_F(PathSlots, NoMemoryForThePath) {
  make_file("f");
  for (const PathSlot* slot = path_slots(); slot->name != nullptr; ++slot) {
    SCOPED_TRACE(slot->name);
    counter_.refuse(1);
    FsError = 0;
    const int64_t result = slot->call("f");
    EXPECT_EQ(FsError, EFI_OUT_OF_RESOURCES);
    // The failure value also tells the kinds of slot apart. One that returns a status returns the
    // new code itself, while the others keep their fixed 0 or -1 and give the reason in FsError
    // alone.
    if (slot->failure != int64_t(EFI_INVALID_PARAMETER)) {
      EXPECT_EQ(result, slot->failure);
    } else {
      EXPECT_EQ(result, int64_t(EFI_OUT_OF_RESOURCES));
    }
    counter_.refuse(0);
  }
}

// A refusal at any of a slot's allocations fails it cleanly: the later wide
// paths of rename and of the batch listings, and drive_info's directory.
TEST_F(PathSlots, NoMemoryAtEveryAllocation) {
  make_file("a", "A");
  ASSERT_EQ(fs_mkdir("d"), 0);
  make_file("d/x");
  // One allocation is granted and the next refused: the source path gets its wide form and the
  // target does not.
  counter_.refuse(1, 1);
  FsError = 0;
  EXPECT_EQ(fs_rename("a", "b"), -1);
  EXPECT_EQ(FsError, EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(content_of("a"), "A");
  path_entry page[4];
  path_entry_long long_page[4];
  // Refuses the second allocation in the first pass and the third in the next.
  for (const int granted : {1, 2}) {
    SCOPED_TRACE(granted);
    // Starts at 9 so that the 0 expected below must have been written by the call.
    uint32_t count = 9;
    counter_.refuse(1, granted);
    EXPECT_EQ(fs_read_dir_batch("d", 0, page, 4, &count), EFI_OUT_OF_RESOURCES);
    EXPECT_EQ(count, 0u);
    // Set up anew, so that the long listing meets its refusal at the same allocation as the short
    // one.
    counter_.refuse(1, granted);
    EXPECT_EQ(fs_read_dir_batch_long("d", 0, long_page, 4, &count), EFI_OUT_OF_RESOURCES);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(counter_.live(), 0);
  }
  counter_.refuse(0);
  uint32_t count = 0;
  // The same listing succeeds once memory is back. The only entry counted is x, so "." and ".."
  // are not reported.
  EXPECT_EQ(fs_read_dir_batch("d", 0, page, 4, &count), EFI_SUCCESS);
  EXPECT_EQ(count, 1u);

  // volumes_walk fills the global drive table, so its former content is kept here and put back at
  // the end for the tests that follow.
  const auto saved_drives = Drives;
  const uint32_t saved_count = DriveCount;
  volumes_walk();
  ASSERT_GT(DriveCount, 0u);
  // Drops whatever was reported so far; the comparison below must see the text of drive_info
  // alone.
  take_files_reports();
  drive_record record;
  counter_.refuse(1);
  EXPECT_EQ(drive_info(0, &record), 0);
  EXPECT_EQ(take_files_reports(), "TAVIX Windows: cannot obtain current volume.\n");
  EXPECT_EQ(record.letter, Drives[0].letter);  // the copy stays
  Drives = saved_drives;
  DriveCount = saved_count;
}

// A null path is refused like a malformed one, with the code in FsError even from the slots that
// return a status. A null entry is different: fs_stat_path returns the same code but leaves
// FsError at 0.
TEST_F(PathSlots, NullPaths) {
  path_entry entry;
  FsError = 0;
  EXPECT_EQ(fs_mkdir(nullptr), -1);
  EXPECT_EQ(fs_rmdir(nullptr), -1);
  EXPECT_EQ(fs_remove(nullptr), -1);
  EXPECT_EQ(fs_chdir(nullptr), -1);
  EXPECT_EQ(fs_rename(nullptr, "x"), -1);
  EXPECT_EQ(fs_rename("x", nullptr), -1);
  EXPECT_EQ(FsError, EFI_INVALID_PARAMETER);
  FsError = 0;
  EXPECT_EQ(fs_make_dir_status(nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(FsError, EFI_INVALID_PARAMETER);
  FsError = 0;
  EXPECT_EQ(fs_stat_path(nullptr, &entry), EFI_INVALID_PARAMETER);
  EXPECT_EQ(FsError, EFI_INVALID_PARAMETER);
  FsError = 0;
  EXPECT_EQ(fs_stat_path("f", nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(FsError, 0u);
}

TEST_F(PathSlots, DirectoriesAndFiles) {
  // A stale error, to show that a successful fs_mkdir clears FsError, whereas the status slots
  // below leave the value they find.
  FsError = EFI_DEVICE_ERROR;
  EXPECT_EQ(fs_mkdir("sub"), 0);
  EXPECT_EQ(FsError, 0u);
  FsError = EFI_VOLUME_FULL;
  // One condition, two answers: for a directory that exists fs_make_dir_status returns
  // EFI_ALREADY_STARTED and leaves FsError alone, while fs_mkdir returns -1 and sets
  // EFI_ACCESS_DENIED.
  EXPECT_EQ(fs_make_dir_status("sub"), EFI_ALREADY_STARTED);
  EXPECT_EQ(FsError, EFI_VOLUME_FULL);
  EXPECT_EQ(fs_mkdir("sub"), -1);
  EXPECT_EQ(FsError, EFI_ACCESS_DENIED);
  EXPECT_EQ(fs_make_dir_status("sub/inner"), EFI_SUCCESS);
  EXPECT_EQ(fs_make_dir_status("none/inner"), EFI_NOT_FOUND);
  EXPECT_EQ(fs_rmdir("sub"), -1);
  EXPECT_EQ(FsError, EFI_DEVICE_ERROR);   // ENOTEMPTY has no entry of its own
  EXPECT_EQ(fs_remove("sub/inner"), -1);  // files only
  EXPECT_EQ(fs_rmdir("sub/inner"), 0);
  make_file("sub/f");
  EXPECT_EQ(fs_remove("sub/f"), 0);
  EXPECT_EQ(fs_remove("sub/f"), -1);
  EXPECT_EQ(FsError, EFI_NOT_FOUND);
  // The file made next has a relative name, so it lands in the directory just entered. After the
  // step back it must be found as sub/here.
  EXPECT_EQ(fs_chdir("sub"), 0);
  make_file("here");
  EXPECT_EQ(fs_chdir(".."), 0);
  EXPECT_EQ(content_of("sub/here"), "");
  EXPECT_EQ(fs_chdir("none"), -1);
  EXPECT_EQ(FsError, EFI_NOT_FOUND);
}

// The cases run in order on the same files, each relying on those before it: "a" survives three
// refusals and becomes "c", "dir" becomes "moved", and "c" then goes into it.
TEST_F(PathSlots, Rename) {
  make_file("a", "A");
  make_file("b", "B");
  EXPECT_EQ(fs_mkdir("dir"), 0);
  struct Case {
    const char* from;
    const char* to;
    int32_t result;
    tavix_status status;
  };
  const Case cases[] = {
      {"a", "b", -1, EFI_ACCESS_DENIED},  // an existing target is kept
      {"missing", "c", -1, EFI_NOT_FOUND},
      {"a", "none/c", -1, EFI_NOT_FOUND},
      {"a", "c", 0, EFI_SUCCESS},
      {"dir", "moved", 0, EFI_SUCCESS},  // directories move too
      {"c", "moved/c", 0, EFI_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    // Neither outcome expects this value, so success has to clear FsError and failure has to
    // replace it.
    FsError = EFI_DEVICE_ERROR;
    EXPECT_EQ(fs_rename(c.from, c.to), c.result);
    EXPECT_EQ(FsError, c.status);
  }
  EXPECT_EQ(content_of("b"), "B");
  EXPECT_EQ(content_of("moved/c"), "A");
}

TEST_F(PathSlots, StatPath) {
  make_file("seven", "1234567");
  EXPECT_EQ(fs_mkdir("dir"), 0);
  path_entry entry;
  // Filled with a pattern so that the zero bytes expected in the name must come from the call,
  // which leaves the name empty.
  std::memset(&entry, 0x55, sizeof entry);
  FsError = EFI_VOLUME_FULL;
  ASSERT_EQ(fs_stat_path("seven", &entry), EFI_SUCCESS);
  EXPECT_EQ(FsError, EFI_VOLUME_FULL);
  EXPECT_EQ(entry.size, 7u);
  EXPECT_EQ(entry.directory, 0u);
  for (const char byte : entry.name)
    ASSERT_EQ(byte, 0);
  EXPECT_NE(entry.date, 0);
  ASSERT_EQ(fs_stat_path("dir", &entry), EFI_SUCCESS);
  EXPECT_EQ(entry.directory, 1u);
  EXPECT_EQ(entry.size, 0u);
  // A missing file and a missing parent directory give the same code. Unlike a malformed path,
  // neither touches FsError, which still holds the value set at the start.
  EXPECT_EQ(fs_stat_path("missing", &entry), EFI_NOT_FOUND);
  EXPECT_EQ(fs_stat_path("none/missing", &entry), EFI_NOT_FOUND);
  EXPECT_EQ(FsError, EFI_VOLUME_FULL);
}

// The entry's date and time are the local FAT form of the last write.
TEST_F(PathSlots, StatPathTimes) {
  make_file("f");
  // Attribute access is enough for SetFileTime. The handle stays open through both cases while
  // fs_stat_path goes by the name.
  HANDLE file = CreateFileW(L"f", FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  struct Case {
    SYSTEMTIME local;
    uint16_t date;
    uint16_t time;
  };
  // FAT dates count years from 1980: (2024 - 1980) << 9 | 3 << 5 | 5 is 0x5800 + 0x60 + 5 =
  // 0x5865. Times keep seconds in steps of two: 13 << 11 | 7 << 5 | 59 / 2 is 0x6800 + 0xE0 + 29 =
  // 0x68FD. The year 1979 has no FAT form, and both fields are then 0.
  const Case cases[] = {
      {{2024, 3, 0, 5, 13, 7, 59, 0}, 0x5865, 0x68FD},
      {{1979, 12, 0, 31, 12, 0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SYSTEMTIME utc;
    FILETIME written;
    // File times are UTC, so the local time is converted first; the slot's own conversion back
    // makes the expected numbers independent of the machine's time zone.
    ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &c.local, &utc));
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &written));
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    path_entry entry;
    ASSERT_EQ(fs_stat_path("f", &entry), EFI_SUCCESS);
    EXPECT_EQ(entry.date, c.date);
    EXPECT_EQ(entry.time, c.time);
  }
  CloseHandle(file);
}

TEST_F(PathSlots, DiskSlotsAreUnsupported) {
  EXPECT_EQ(disk_read(), EFI_UNSUPPORTED);
  EXPECT_EQ(disk_write(), EFI_UNSUPPORTED);
  EXPECT_EQ(disk_flush(), EFI_UNSUPPORTED);
}

}  // namespace
}  // namespace qorven::test
