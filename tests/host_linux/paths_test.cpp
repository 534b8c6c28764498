// Path, directory and drive slots: path entries and their FAT stamps, the
// path calls, the batch listings in both forms, fs_readdir and drive_info.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "file_fixture.h"

using qorven::test::in_host;
using qorven::test::ScopedUmask;
using qorven::test::TempDir;

namespace {

// One more than 0xFFFFFFFF, the largest length a 32-bit size can hold.
constexpr off_t kFourGiB = off_t{1} << 32;

// Gives each test its own temporary directory. A failed ASSERT in SetUp keeps the test body from
// running, so tests may rely on `dir`.
class Paths : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.ok()); }
  std::string path(const std::string& name = "") const { return dir.path(name); }
  TempDir dir;
};

// The names of a directory in the order the system lists them.
std::vector<std::string> system_order(const std::string& directory) {
  std::vector<std::string> names;
  DIR* d = opendir(directory.c_str());
  // A directory that could not be opened ends the loop at once and gives an empty list.
  while (dirent* e = d != nullptr ? readdir(d) : nullptr) {
    std::string name = e->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
  }
  if (d != nullptr)
    closedir(d);
  return names;
}

// The 0xAB pattern makes writes visible: a field that still holds it was not stored, and a zero
// must have come from the call.
path_entry filled_entry() {
  path_entry entry;
  std::memset(&entry, 0xAB, sizeof entry);
  return entry;
}

// Compares whole records, so a change in a single byte of any field counts.
bool untouched(const path_entry& entry) {
  path_entry filled = filled_entry();
  return std::memcmp(&entry, &filled, sizeof entry) == 0;
}

// Looks at the whole array and not just its first byte, so pattern bytes left behind a leading NUL
// also count as not empty.
bool name_is_empty(const path_entry& entry) {
  for (char c : entry.name) {
    if (c != 0)
      return false;
  }
  return true;
}

TEST_F(Paths, StatPathDescribesFilesAndDirectories) {
  dir.write("file", std::string(17, 'x'));
  ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
  in_host([&](const tavix_api& api) {
    path_entry entry = filled_entry();
    ASSERT_EQ(api.fs_stat_path(path("sub").c_str(), &entry), EFI_SUCCESS);
    EXPECT_EQ(entry.directory, 1u);
    EXPECT_EQ(entry.size, 0u);
    EXPECT_TRUE(name_is_empty(entry));

    // Refilled so that values left by the first call cannot satisfy the checks on the second.
    entry = filled_entry();
    ASSERT_EQ(api.fs_stat_path(path("file").c_str(), &entry), EFI_SUCCESS);
    EXPECT_EQ(entry.directory, 0u);
    EXPECT_EQ(entry.size, 17u);
    EXPECT_TRUE(name_is_empty(entry));
    EXPECT_NE(entry.date, 0u) << "modified just now";
  });
}

// `target` is a name inside the temporary directory; null stands for passing an empty path, which
// could not be told from the directory itself once joined to it.
struct StatFailure {
  const char* name;
  const char* target;
  tavix_status status;
};

// One byte over the longest name a Linux directory holds.
const std::string kNameTooLong(256, 'n');

// The nameTooLong row keeps a pointer into kNameTooLong, so that string has to be defined above
// the table, to be constructed first, and must not change. throughAFile expects the same status as
// a missing name, although Linux reports ENOTDIR for it and not ENOENT.
const StatFailure kStatFailures[] = {
    {"pipe", "pipe", EFI_UNSUPPORTED},
    {"missing", "missing", EFI_NOT_FOUND},
    {"throughAFile", "file/inside", EFI_NOT_FOUND},
    {"empty", nullptr, EFI_NOT_FOUND},
    {"fourGiB", "big", EFI_BAD_BUFFER_SIZE},
    {"linkLoop", "loop", EFI_DEVICE_ERROR},
    {"nameTooLong", kNameTooLong.c_str(), EFI_BAD_BUFFER_SIZE},
};

void PrintTo(const StatFailure& c, std::ostream* os) {
  *os << c.name;
}

// Paths is a plain fixture, so the parameter comes in through WithParamInterface as a second base.
class StatFails : public Paths, public ::testing::WithParamInterface<StatFailure> {};

// Every obstacle is made for each case and the parameter only picks the one to ask for. A failure
// must store nothing, not even a cleared name.
TEST_P(StatFails, ReturnsStatusAndLeavesEntry) {
  dir.write("file", "x");
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
  dir.make_sparse("big", kFourGiB);
  // The link names itself, so resolving it never ends and the system gives up with ELOOP.
  ASSERT_EQ(symlink("loop", path("loop").c_str()), 0);
  std::string target = GetParam().target != nullptr ? path(GetParam().target) : "";
  in_host([&](const tavix_api& api) {
    path_entry entry = filled_entry();
    EXPECT_EQ(api.fs_stat_path(target.c_str(), &entry), GetParam().status);
    EXPECT_TRUE(untouched(entry));
  });
}

INSTANTIATE_TEST_SUITE_P(Targets, StatFails, ::testing::ValuesIn(kStatFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The sizes tell following from not following: the links themselves are 3 and 4 bytes long, the
// lengths of "sub" and "file", while the targets must show 0 and 3.
TEST_F(Paths, StatPathFollowsSymbolicLinks) {
  dir.write("file", "abc");
  ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("sub", path("toSub").c_str()), 0);
  ASSERT_EQ(symlink("file", path("toFile").c_str()), 0);
  in_host([&](const tavix_api& api) {
    path_entry entry;
    ASSERT_EQ(api.fs_stat_path(path("toSub").c_str(), &entry), EFI_SUCCESS);
    EXPECT_EQ(entry.directory, 1u);
    EXPECT_EQ(entry.size, 0u);
    ASSERT_EQ(api.fs_stat_path(path("toFile").c_str(), &entry), EFI_SUCCESS);
    EXPECT_EQ(entry.directory, 0u);
    EXPECT_EQ(entry.size, 3u);
  });
}

TEST_F(Paths, StatPathRefusesNullPointers) {
  in_host([&](const tavix_api& api) {
    path_entry entry = filled_entry();
    EXPECT_EQ(api.fs_stat_path(nullptr, &entry), EFI_INVALID_PARAMETER);
    EXPECT_TRUE(untouched(entry));
    EXPECT_EQ(api.fs_stat_path(path().c_str(), nullptr), EFI_INVALID_PARAMETER);
  });
}

// Local calendar time to set on a file, and the FAT date and time words expected back. Both words
// are 0 when the year lies outside 1980 to 2107.
struct StampCase {
  const char* name;
  int year, month, day, hour, minute, second;
  uint16_t date, time;
};

// The date packs year - 1980, month and day as 7, 4 and 5 bits; the time packs hour, minute and
// second / 2 as 5, 6 and 5 bits. For the sample, 44 << 9 | 3 << 5 | 5 is 0x5865, and 13 << 11 | 7
// << 5 | 29 is 0x68FD, so the odd second 59 is stored as 29 and reads as 58.
const StampCase kStampCases[] = {
    {"sample", 2024, 3, 5, 13, 7, 59, 0x5865, 0x68FD},
    {"firstDay", 1980, 1, 1, 0, 0, 0, 0x0021, 0x0000},
    {"lastDay", 2107, 12, 31, 23, 59, 58, 0xFF9F, 0xBF7D},
    {"before1980", 1979, 12, 31, 23, 59, 59, 0, 0},
    {"after2107", 2108, 1, 1, 0, 0, 0, 0, 0},
};

void PrintTo(const StampCase& c, std::ostream* os) {
  *os << c.name;
}

class ModificationStamp : public Paths, public ::testing::WithParamInterface<StampCase> {};

TEST_P(ModificationStamp, IsFatLocalTimeOrZero) {
  const StampCase& c = GetParam();
  dir.write("f", "x");
  struct tm local = {};
  // struct tm counts years from 1900 and months from 0.
  local.tm_year = c.year - 1900;
  local.tm_mon = c.month - 1;
  local.tm_mday = c.day;
  local.tm_hour = c.hour;
  local.tm_min = c.minute;
  local.tm_sec = c.second;
  // A negative value lets mktime work out whether daylight saving applies on that day. A fixed 0
  // could shift the stamp by an hour in some time zones.
  local.tm_isdst = -1;
  // utimensat takes the access time first and the modification time second; the stamp comes from
  // the second.
  struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path("f").c_str(), times, 0), 0);
  struct stat metadata;
  ASSERT_EQ(stat(path("f").c_str(), &metadata), 0);
  // Some file systems cannot store years as far off as 1979 or 2108. The time is read back first,
  // so that their limit is not taken for a wrong stamp.
  if (metadata.st_mtim.tv_sec != times[1].tv_sec)
    GTEST_SKIP() << "file system clamps the time";
  in_host([&](const tavix_api& api) {
    path_entry entry;
    ASSERT_EQ(api.fs_stat_path(path("f").c_str(), &entry), EFI_SUCCESS);
    EXPECT_EQ(entry.date, c.date);
    EXPECT_EQ(entry.time, c.time);
  });
}

INSTANTIATE_TEST_SUITE_P(Times, ModificationStamp, ::testing::ValuesIn(kStampCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Paths, PathCallsReportTheSystemError) {
  dir.write("file", "x");
  ASSERT_EQ(mkdir(path("empty").c_str(), 0755), 0);
  in_host([&](const tavix_api& api) {
    // Closing handle 0 fails and sets LastError to EBADF, a value that the successful mkdir below
    // must leave in place.
    api.fs_close(0);
    EXPECT_EQ(api.fs_mkdir(path("new").c_str()), 0);
    EXPECT_EQ(api.fs_last_error(), uint64_t{EBADF}) << "success leaves LastError";
    EXPECT_EQ(api.fs_mkdir(path("new").c_str()), -1);
    EXPECT_EQ(api.fs_last_error(), uint64_t{EEXIST});
    EXPECT_EQ(api.fs_rmdir(path("missing").c_str()), -1);
    EXPECT_EQ(api.fs_last_error(), uint64_t{ENOENT});
    EXPECT_EQ(api.fs_rmdir(path("new").c_str()), 0);
    // fs_remove takes an empty directory as well as a file.
    EXPECT_EQ(api.fs_remove(path("empty").c_str()), 0) << "an empty directory";
    EXPECT_EQ(api.fs_rename(path("file").c_str(), path("moved").c_str()), 0);
    EXPECT_EQ(dir.read("moved"), "x");
    // The rename above took "file" away, so the old name must now be missing.
    EXPECT_EQ(api.fs_remove(path("file").c_str()), -1);
    EXPECT_EQ(api.fs_last_error(), uint64_t{ENOENT});
    // "moved" exists but is a regular file, hence ENOTDIR and not ENOENT.
    EXPECT_EQ(api.fs_chdir(path("moved").c_str()), -1);
    EXPECT_EQ(api.fs_last_error(), uint64_t{ENOTDIR});
    EXPECT_EQ(api.fs_chdir(path().c_str()), 0);
    EXPECT_EQ(api.fs_remove("moved"), 0) << "relative to the new current directory";
  });
}

TEST_F(Paths, NullPathsFailAsBadAddresses) {
  in_host([&](const tavix_api& api) {
    // The calls run in order while the list is built, so the single LastError check after the loop
    // sees the value left by the last one, chdir.
    const std::vector<std::pair<const char*, int32_t>> calls = {
        {"mkdir", api.fs_mkdir(nullptr)},          {"rmdir", api.fs_rmdir(nullptr)},
        {"remove", api.fs_remove(nullptr)},        {"renameFrom", api.fs_rename(nullptr, "x")},
        {"renameTo", api.fs_rename("x", nullptr)}, {"chdir", api.fs_chdir(nullptr)},
    };
    for (const auto& [slot, result] : calls)
      EXPECT_EQ(result, -1) << slot;
    EXPECT_EQ(api.fs_last_error(), uint64_t{EFAULT});
    EXPECT_EQ(api.fs_make_dir_status(nullptr), EFI_INVALID_PARAMETER);
  });
}

// `directory_mode` is 0777 with the bits of `mask` taken out: 0777 less 027 gives 0750.
struct DirectoryMask {
  const char* name;
  mode_t mask;
  mode_t directory_mode;
};

void PrintTo(const DirectoryMask& c, std::ostream* os) {
  *os << c.name;
}

// The mask is a member of the derived fixture, so it is set after the base has made the temporary
// directory and put back before that directory is removed. It is in force for the whole test body.
class CreatedDirectory : public Paths, public ::testing::WithParamInterface<DirectoryMask> {
 protected:
  mode_t mode_of(const std::string& name) const { return dir.permissions(name); }

 private:
  ScopedUmask mask_{GetParam().mask};
};

// Both ways of making a directory must give the same mode, read from the file system once the run
// is over.
TEST_P(CreatedDirectory, GetsEveryPermissionLessTheMask) {
  in_host([&](const tavix_api& api) {
    EXPECT_EQ(api.fs_mkdir(path("plain").c_str()), 0);
    EXPECT_EQ(api.fs_make_dir_status(path("status").c_str()), EFI_SUCCESS);
  });
  EXPECT_EQ(mode_of("plain"), GetParam().directory_mode);
  EXPECT_EQ(mode_of("status"), GetParam().directory_mode);
}

INSTANTIATE_TEST_SUITE_P(Masks, CreatedDirectory,
                         ::testing::Values(DirectoryMask{"none", 0, 0777},
                                           DirectoryMask{"groupAndOthers", 027, 0750}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the int-returning slots report through LastError; the status slots
// and drive_info leave it alone whether they succeed or fail.
TEST_F(Paths, StatusAndDriveSlotsLeaveLastError) {
  dir.write("file", "x");
  in_host([&](const tavix_api& api) {
    path_entry entries[2];
    path_entry_long long_entries[2];
    drive_record record;
    uint32_t count = 0;
    tavix_handle opened = 0;
    const std::string root = path();
    // Nothing runs while this list is built; the loop below makes the calls in order. The order
    // matters for makeDirExisting, which needs the directory that makeDir made.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"statFound", [&] { api.fs_stat_path(path("file").c_str(), entries); }},
        {"statMissing", [&] { api.fs_stat_path(path("missing").c_str(), entries); }},
        {"makeDir", [&] { api.fs_make_dir_status(path("d").c_str()); }},
        {"makeDirExisting", [&] { api.fs_make_dir_status(path("d").c_str()); }},
        {"batch", [&] { api.fs_read_dir_batch(root.c_str(), 0, entries, 2, &count); }},
        {"batchMissing",
         [&] { api.fs_read_dir_batch(path("missing").c_str(), 0, entries, 2, &count); }},
        {"batchLong",
         [&] { api.fs_read_dir_batch_long(root.c_str(), 0, long_entries, 2, &count); }},
        {"openFlags", [&] { api.fs_open_flags(path("file").c_str(), FS_OPEN_READ, &opened); }},
        {"openFlagsMissing",
         [&] {
           // A handle of its own keeps the failing open away from `opened`, which is checked and
           // closed at the end.
           tavix_handle out;
           api.fs_open_flags(path("missing").c_str(), FS_OPEN_READ, &out);
         }},
        {"driveInfo", [&] { api.drive_info(0, &record); }},
        {"noSuchDrive", [&] { api.drive_info(1, &record); }},
    };
    for (const auto& [name, call] : calls) {
      // Sets LastError to EBADF anew before each call, so a slot that cleared or replaced it is
      // caught under its own name.
      ASSERT_EQ(api.fs_close(0), -1);
      call();
      EXPECT_EQ(api.fs_last_error(), uint64_t{EBADF}) << name;
    }
    ASSERT_NE(opened, 0u);
    EXPECT_EQ(api.fs_close(opened), 0);
  });
}

// Walks the statuses by cause: a name already taken, a missing parent, an empty path, and a name
// of 300 bytes where Linux allows 255.
TEST_F(Paths, MakeDirStatus) {
  in_host([&](const tavix_api& api) {
    EXPECT_EQ(api.fs_make_dir_status(path("d").c_str()), EFI_SUCCESS);
    EXPECT_EQ(api.fs_make_dir_status(path("d").c_str()), EFI_ALREADY_STARTED);
    EXPECT_EQ(api.fs_make_dir_status(path("no/d").c_str()), EFI_NOT_FOUND);
    EXPECT_EQ(api.fs_make_dir_status(""), EFI_NOT_FOUND);
    EXPECT_EQ(api.fs_make_dir_status(std::string(300, 'n').c_str()), EFI_BAD_BUFFER_SIZE);
  });
  // Asks the system directly, so the success status is backed by a real directory.
  struct stat metadata;
  EXPECT_EQ(stat(path("d").c_str(), &metadata), 0);
  EXPECT_TRUE(S_ISDIR(metadata.st_mode));
}

// Both batch forms through one interface, so that every listing test runs
// on each.
tavix_status read_batch(const tavix_api& api, const char* path, uint32_t first, path_entry* entries,
                        uint32_t capacity, uint32_t* count) {
  return api.fs_read_dir_batch(path, first, entries, capacity, count);
}
// The overload is chosen by the type of the entry pointer, so a null pointer must be cast to one
// of the two types.
tavix_status read_batch(const tavix_api& api, const char* path, uint32_t first,
                        path_entry_long* entries, uint32_t capacity, uint32_t* count) {
  return api.fs_read_dir_batch_long(path, first, entries, capacity, count);
}

// Fixture for both entry forms. Tests reach inherited members through `this->`, because the base
// class depends on the template parameter.
template <typename Entry>
class Batch : public Paths {
 protected:
  struct Page {
    tavix_status status;
    std::vector<Entry> entries;
  };
  // Returns one page as a status and the entries the slot counted. `capacity` must not exceed 64,
  // the fixed size of the array behind it.
  Page read(const tavix_api& api, const std::string& directory, uint32_t first,
            uint32_t capacity = 64) {
    std::vector<Entry> entries(64);
    // Starts at a value no valid page can have, so a count that was never stored gives 99 entries
    // and cannot pass for an empty page.
    uint32_t count = 99;
    tavix_status status =
        read_batch(api, directory.c_str(), first, entries.data(), capacity, &count);
    entries.resize(count);
    return {status, entries};
  }
  static std::vector<std::string> names(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const Entry& e : entries)
      result.push_back(e.name);
    return result;
  }
  // Each file holds its own name, so its expected size is the length of that name.
  void files(const std::vector<std::string>& names) {
    for (const auto& name : names)
      dir.write(name, name);
  }
};

using EntryForms = ::testing::Types<path_entry, path_entry_long>;
// Instantiates every TYPED_TEST of this suite once for each form.
TYPED_TEST_SUITE(Batch, EntryForms);

TYPED_TEST(Batch, RefusesBadArgumentsWithCountZero) {
  in_host([&](const tavix_api& api) {
    TypeParam entries[1];
    // 0 and 65 lie just outside the accepted range of 1 to 64. The array has a single entry, so
    // the refusal has to come before anything is stored.
    for (uint32_t capacity : {0u, 65u, 0xFFFFFFFFu}) {
      uint32_t count = 99;
      EXPECT_EQ(read_batch(api, this->path().c_str(), 0, entries, capacity, &count),
                EFI_INVALID_PARAMETER)
          << capacity;
      EXPECT_EQ(count, 0u);
    }
    uint32_t count = 99;
    EXPECT_EQ(read_batch(api, nullptr, 0, entries, 1, &count), EFI_INVALID_PARAMETER);
    EXPECT_EQ(count, 0u);
    count = 99;
    // The cast picks the overload; a bare nullptr would fit both.
    EXPECT_EQ(read_batch(api, this->path().c_str(), 0, static_cast<TypeParam*>(nullptr), 1, &count),
              EFI_INVALID_PARAMETER);
    EXPECT_EQ(count, 0u);
    // There is no count to set to zero here, so only the status can be checked.
    EXPECT_EQ(read_batch(api, this->path().c_str(), 0, entries, 1, nullptr), EFI_INVALID_PARAMETER);
  });
}

TYPED_TEST(Batch, OpenFailuresMapToStatus) {
  this->dir.write("file", "x");
  ASSERT_EQ(mkdir(this->path("empty").c_str(), 0755), 0);
  in_host([&](const tavix_api& api) {
    EXPECT_EQ(this->read(api, this->path("missing"), 0).status, EFI_NOT_FOUND);
    // A regular file cannot be listed and gives the same status as a missing path.
    EXPECT_EQ(this->read(api, this->path("file"), 0).status, EFI_NOT_FOUND);
    // An empty directory is a success with no entries, since "." and ".." are left out.
    auto empty = this->read(api, this->path("empty"), 0);
    EXPECT_EQ(empty.status, EFI_SUCCESS);
    EXPECT_TRUE(empty.entries.empty());
  });
}

// The order is whatever the file system gives, so it is taken from system_order and not written
// down. This holds only while the directory does not change between the two listings.
TYPED_TEST(Batch, PagesInSystemOrderWithoutDots) {
  this->files({"a", "bb", "ccc", "dddd", "eeeee"});
  ASSERT_EQ(mkdir(this->path("sub").c_str(), 0755), 0);
  std::vector<std::string> order = system_order(this->path());
  in_host([&](const tavix_api& api) {
    // Starting at index 3 of six entries must give the last three.
    auto tail = this->read(api, this->path(), 3);
    EXPECT_EQ(tail.status, EFI_SUCCESS);
    EXPECT_EQ(this->names(tail.entries), std::vector<std::string>(order.begin() + 3, order.end()));

    std::vector<std::string> paged;
    // With six entries, the pages at 0, 2 and 4 are full and the one at 6 is empty. A page shorter
    // than its capacity marks the end.
    for (uint32_t first = 0;; first += 2) {
      auto page = this->read(api, this->path(), first, 2);
      ASSERT_EQ(page.status, EFI_SUCCESS);
      for (const auto& e : page.entries) {
        paged.push_back(e.name);
        bool is_sub = std::string(e.name) == "sub";
        EXPECT_EQ(e.directory, is_sub ? 1u : 0u) << e.name;
        EXPECT_EQ(e.size, is_sub ? 0u : std::strlen(e.name)) << e.name;
        EXPECT_NE(e.date, 0u) << e.name;
      }
      if (page.entries.size() < 2)
        break;
    }
    EXPECT_EQ(paged, order);
    // A first index equal to the number of entries is past the end and gives an empty page.
    EXPECT_TRUE(this->read(api, this->path(), 6).entries.empty());
  });
}

// An entry that a batch listing cannot describe: `make` creates it under the given name, and
// `status` is what the listing must return on reaching it.
struct Obstacle {
  const char* name;
  void (*make)(const TempDir& dir, const std::string& name);
  tavix_status status;
};

const Obstacle kObstacles[] = {
    {"pipe",
     [](const TempDir& d, const std::string& n) { ASSERT_EQ(mkfifo(d.path(n).c_str(), 0644), 0); },
     EFI_UNSUPPORTED},
    {"danglingLink",
     [](const TempDir& d, const std::string& n) {
       // Nothing named "nowhere" is created, so following the link fails although the link itself
       // is listed.
       ASSERT_EQ(symlink("nowhere", d.path(n).c_str()), 0);
     },
     EFI_NOT_FOUND},
};

// Four plain files and the obstacle "x" in `dir`; the names in the order the
// system lists them, and the obstacle's position among them.
size_t surround_obstacle(const TempDir& dir, const Obstacle& obstacle,
                         std::vector<std::string>& order) {
  for (const char* name : {"a", "b", "c", "d"})
    dir.write(name, "x");
  obstacle.make(dir, "x");
  order = system_order(dir.path());
  // The index is also the number of entries listed before the obstacle. It can be anything from 0
  // to 4, so callers work out what they expect from it.
  return static_cast<size_t>(std::find(order.begin(), order.end(), "x") - order.begin());
}

TYPED_TEST(Batch, StopsAtAnEntryItCannotDescribeAndKeepsThoseBefore) {
  for (const Obstacle& obstacle : kObstacles) {
    // A new directory for each obstacle; in a shared one the second listing would also meet the
    // first obstacle's files.
    TempDir fresh;
    ASSERT_TRUE(fresh.ok());
    std::vector<std::string> order;
    const size_t before = surround_obstacle(fresh, obstacle, order);
    in_host([&](const tavix_api& api) {
      // The page carries an error status and entries together: the count must cover the entries
      // stored before the stop.
      auto page = this->read(api, fresh.path(), 0);
      EXPECT_EQ(page.status, obstacle.status) << obstacle.name;
      EXPECT_EQ(this->names(page.entries),
                std::vector<std::string>(order.begin(), order.begin() + before))
          << obstacle.name;
    });
  }
}

// Entries before the first index are only counted, so one that could not
// be described does not stop a page that starts after it.
TYPED_TEST(Batch, PassesOverEntriesBeforeTheFirstUnseen) {
  for (const Obstacle& obstacle : kObstacles) {
    TempDir fresh;
    ASSERT_TRUE(fresh.ok());
    std::vector<std::string> order;
    // One past the obstacle. If the system lists "x" last, this is 5, the length of the listing,
    // and the expected page is empty.
    const uint32_t after = static_cast<uint32_t>(surround_obstacle(fresh, obstacle, order)) + 1;
    in_host([&](const tavix_api& api) {
      auto page = this->read(api, fresh.path(), after);
      EXPECT_EQ(page.status, EFI_SUCCESS) << obstacle.name;
      EXPECT_EQ(this->names(page.entries),
                std::vector<std::string>(order.begin() + after, order.end()))
          << obstacle.name;
    });
  }
}

// A file of 4 GiB or more is listed with the largest length, between the
// entries around it, in both forms.
TYPED_TEST(Batch, ListsALargeFileWithTheLargestLength) {
  // Cut to 32 bits, these lengths would show as 0 and 5, so both tell a capped size from a wrapped
  // one. fs_stat_path, by contrast, refuses a file of this size.
  for (off_t length : {kFourGiB, kFourGiB + 5}) {
    TempDir fresh;
    ASSERT_TRUE(fresh.ok());
    for (const char* name : {"a", "b"})
      fresh.write(name, "x");
    fresh.make_sparse("large", length);
    in_host([&](const tavix_api& api) {
      auto page = this->read(api, fresh.path(), 0);
      EXPECT_EQ(page.status, EFI_SUCCESS);
      EXPECT_EQ(this->names(page.entries), system_order(fresh.path()));
      for (const TypeParam& e : page.entries)
        EXPECT_EQ(e.size, std::string(e.name) == "large" ? 0xFFFFFFFFu : 1u) << e.name;
    });
  }
}

// Linux names stop at 255 bytes; both forms carry such a name whole and
// clear every byte after it.
TYPED_TEST(Batch, CarriesTheLongestLinuxName) {
  std::string longest(255, 'n');
  this->dir.write(longest, "12345");
  in_host([&](const tavix_api& api) {
    auto page = this->read(api, this->path(), 0);
    ASSERT_EQ(page.status, EFI_SUCCESS);
    ASSERT_EQ(page.entries.size(), 1u);
    const TypeParam& e = page.entries[0];
    EXPECT_EQ(std::string(e.name), longest);
    // Starts at index 255, the terminating NUL, and runs to the end of the array, whose size
    // differs between the forms.
    for (size_t i = longest.size(); i < sizeof e.name; ++i)
      ASSERT_EQ(e.name[i], 0) << i;
    EXPECT_EQ(e.size, 5u);
  });
}

// fs_readdir takes no path and lists the current directory, so the temporary one is made current
// before each test.
class Readdir : public Paths {
 protected:
  void SetUp() override {
    Paths::SetUp();
    ASSERT_EQ(chdir(path().c_str()), 0);
  }
};

TEST_F(Readdir, ListsEveryEntryOnceThenEndsCleanly) {
  dir.write("one", "1");
  dir.write("three", "333");
  ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
  in_host([&](const tavix_api& api) {
    // The second pass begins with index 0 again and must see the whole directory once more.
    for (int pass = 0; pass < 2; ++pass) {
      std::set<std::string> seen;
      path_entry entry;
      int32_t index = 0;
      while (api.fs_readdir(index, &entry) == 1) {
        // insert reports false for a name already seen, which catches an entry listed twice.
        EXPECT_TRUE(seen.insert(entry.name).second) << entry.name;
        std::string name = entry.name;
        EXPECT_EQ(entry.directory, name == "sub" ? 1u : 0u);
        EXPECT_EQ(entry.size, name == "one" ? 1u : name == "three" ? 3u : 0u) << name;
        // Unlike fs_stat_path and the batch forms, fs_readdir gives no stamp and stores zeros.
        EXPECT_EQ(entry.date, 0u);
        EXPECT_EQ(entry.time, 0u);
        ++index;
      }
      EXPECT_EQ(index, 3);
      // The end of the listing and a failure both return 0; only LastError tells them apart, and 0
      // here means a normal end.
      EXPECT_EQ(api.fs_last_error(), 0u);
      EXPECT_EQ(seen, (std::set<std::string>{"one", "three", "sub"}));
    }
  });
}

TEST_F(Readdir, NullEntryKeepsTheListingOpen) {
  dir.write("only", "x");
  in_host([&](const tavix_api& api) {
    EXPECT_EQ(api.fs_readdir(0, nullptr), 0);
    EXPECT_EQ(api.fs_last_error(), uint64_t{EINVAL});
    path_entry entry;
    // The null entry opened the listing but used up no name, so the only file is still to come.
    EXPECT_EQ(api.fs_readdir(1, &entry), 1);
    EXPECT_STREQ(entry.name, "only");
    EXPECT_EQ(api.fs_readdir(2, &entry), 0);
    EXPECT_EQ(api.fs_last_error(), 0u);
  });
}

// Only a zero index restarts; any other value reads on, and after the end
// it starts a fresh listing.
TEST_F(Readdir, IndexZeroRestartsAndAnEndedListingStartsAgain) {
  for (const char* name : {"a", "b", "c"})
    dir.write(name, "x");
  std::vector<std::string> order = system_order(path());
  in_host([&](const tavix_api& api) {
    path_entry entry;
    // Each pair is the index passed and the position expected in system order. After the restart
    // by the second 0, indexes 7 and -1 simply read on to positions 1 and 2.
    const std::vector<std::pair<int32_t, size_t>> steps = {
        {0, 0}, {1, 1}, {0, 0}, {7, 1}, {-1, 2},
    };
    for (const auto& [index, position] : steps) {
      ASSERT_EQ(api.fs_readdir(index, &entry), 1) << index;
      EXPECT_EQ(std::string(entry.name), order[position]) << index;
    }
    // All three names have been read, so this call reports the end. The next one, although its
    // index is 4, opens a new listing at the first name.
    EXPECT_EQ(api.fs_readdir(3, &entry), 0);
    EXPECT_EQ(api.fs_last_error(), 0u);
    ASSERT_EQ(api.fs_readdir(4, &entry), 1);
    EXPECT_EQ(std::string(entry.name), order[0]);
  });
}

TEST_F(Readdir, StoresTheNameAndItsNulOnly) {
  dir.write("ab", "xyz");
  in_host([&](const tavix_api& api) {
    path_entry entry = filled_entry();
    // Leaves EBADF in LastError, so the zero checked below must come from fs_readdir.
    ASSERT_EQ(api.fs_close(0), -1);
    ASSERT_EQ(api.fs_readdir(0, &entry), 1);
    EXPECT_EQ(api.fs_last_error(), 0u) << "every entry clears LastError";
    EXPECT_STREQ(entry.name, "ab");
    // "ab" and its NUL take bytes 0 to 2; from byte 3 on the 0xAB pattern must survive. The batch
    // forms clear this tail instead.
    for (size_t i = 3; i < sizeof entry.name; ++i)
      ASSERT_EQ(static_cast<unsigned char>(entry.name[i]), 0xABu) << i;
    EXPECT_EQ(entry.size, 3u);
    EXPECT_EQ(entry.directory, 0u);
  });
}

// Sizes come from the listed directory even after a chdir, and lengths
// past 32 bits show as the largest value rather than wrapping.
TEST_F(Readdir, SizesBelongToTheListedDirectory) {
  dir.write("same", "short");
  dir.make_sparse("big", kFourGiB + 5);
  ASSERT_EQ(mkdir(path("elsewhere").c_str(), 0755), 0);
  // The same name with 21 bytes in another directory: a size looked up through the new current
  // directory would show 21 and not 5.
  dir.write("elsewhere/same", "a much longer content");
  in_host([&](const tavix_api& api) {
    // A null entry starts the listing without reading from it.
    EXPECT_EQ(api.fs_readdir(0, nullptr), 0);
    ASSERT_EQ(api.fs_chdir(path("elsewhere").c_str()), 0);
    path_entry entry;
    std::set<std::string> seen;
    // Begins at 1 because index 0 would restart the listing, this time in "elsewhere".
    for (int32_t index = 1; api.fs_readdir(index, &entry) == 1; ++index) {
      std::string name = entry.name;
      seen.insert(name);
      if (name == "same") {
        EXPECT_EQ(entry.size, 5u);
      }
      if (name == "big") {
        EXPECT_EQ(entry.size, 0xFFFFFFFFu);
      }
    }
    // The names are "same", "big" and "elsewhere", which shows that the listing stayed with the
    // directory it was opened in.
    EXPECT_EQ(seen.size(), 3u);
  });
}

// Linux lets a process stay in a directory that has been removed, but opening "." there fails with
// ENOENT. The slot returns 0 as it does at the end of a listing, so LastError has to carry the
// cause.
TEST_F(Readdir, RemovedCurrentDirectoryFailsToStart) {
  ASSERT_EQ(mkdir(path("gone").c_str(), 0755), 0);
  ASSERT_EQ(chdir(path("gone").c_str()), 0);
  ASSERT_EQ(rmdir(path("gone").c_str()), 0);
  in_host([&](const tavix_api& api) {
    path_entry entry;
    EXPECT_EQ(api.fs_readdir(0, &entry), 0);
    EXPECT_EQ(api.fs_last_error(), uint64_t{ENOENT});
  });
}

TEST_F(Paths, DriveInfoDescribesTheOneVolume) {
  ASSERT_EQ(chdir(path().c_str()), 0);
  in_host([&](const tavix_api& api) {
    EXPECT_EQ(api.volume_count, 1u);
    drive_record record;
    std::memset(&record, 0xAB, sizeof record);
    drive_record before = record;
    // Only index 0 exists, in line with a volume_count of 1; any byte stored for index 1 shows in
    // the comparison.
    EXPECT_EQ(api.drive_info(1, &record), 0);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    EXPECT_EQ(api.drive_info(0, nullptr), 0);

    // The record still holds the 0xAB pattern, so each zero checked below was stored by this call.
    ASSERT_EQ(api.drive_info(0, &record), 1);
    EXPECT_EQ(record.letter, '/');
    for (char c : record.kind)
      EXPECT_EQ(c, 0);
    EXPECT_EQ(record.writable, 1u);
    EXPECT_EQ(record.current, 0u);
    EXPECT_EQ(record.reserved, 0u);
    EXPECT_EQ(record.capacity, 0u);
  });
}

}  // namespace
